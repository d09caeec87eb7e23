/*
 * Takes the value out of an assignment and fits it to the read it replaces, casting as the store
 * and the read would have done. The casts build on the given tree or return it as it is, so a
 * caller that keeps the value passes a copy.
 */
#include "opt/propagate/values.h"

#include "opt/simplify/simplify.h"

namespace kavrin::opt {

using enum Op;

// A bit-field cuts what passes through it.
bool continues_chain(const Node* assignment) {
    const Node* inner = assignment->right;
    return inner->is(ASG) && inner->type == assignment->type && !is_bit_field(inner->left);
}

Node* innermost_value(const Node* assignment) {
    while (continues_chain(assignment))
        assignment = assignment->right;
    return assignment->right;
}

bool is_pointer_step(const Node* node) {
    if (!assigns_variable(node) || !node->type.is_pointer())
        return false;
    const Symbol* pointer = node->left->symbol;
    const Node* value = node->right;
    return is_sum(value) && value->left->is_name_of(pointer) && value->right->is(ICON) &&
           pointer->is_auto() && !pointer->is_volatile();
}

Node* converted(Function& fn, Node* value, Type type) {
    if (value->type == type || !is_scalar(type))
        return value;
    return simplify_node(fn,
                         fn.trees.new_node(conversion_to(type), value, nullptr, type, word_bits));
}

// The simplifier casts a variable by changing the type of its NAME, so there may be two steps.
Node* value_read_by(Function& fn, const Node* name, Node* value) {
    const Type declared = name->symbol->stype.node_part();
    // If an 8-bit unsigned variable was given 300, the first step yields 44, and a read of it as
    // an int then yields 44 too, not 300. Between pointers the first step is left out.
    if (!declared.is_pointer() || !name->type.is_pointer())
        value = converted(fn, value, declared);
    return converted(fn, value, name->type);
}

Block* next_block_with_work(const Block* block) {
    const auto only_leaves = [](const Node* tree) {
        // A jump or a return ends its block, so the first statement tells whether there is other
        // work.
        return tree->is(BRANCH) || tree->is(URETURN) ||
               (tree->is(RETURN) && is_const_tree(tree->right));
    };
    Block* next = block->next;
    while (next && only_leaves(next->first_tree()))
        next = next->next;
    return next;
}

} // namespace kavrin::opt
