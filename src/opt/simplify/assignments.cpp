// Assignments and the comma operator. An assignment to a variable is spelled out, v = v op y, so
// that its right side is a value like any other; an assignment to memory is made compound, so that
// its address is computed once.
#include "opt/simplify/rules.h"
#include "opt/simplify/type_propagation.h"

namespace kavrin::opt {
namespace {

using enum Op;

bool is_automatic(const Node* tree) {
    return tree->is(NAME) && tree->symbol->is_auto();
}

// *p = *p op y  ->  *p op= y
// *p = y op *p  ->  *p op= y, if op commutes
Node* make_compound(Function& fn, Node* node) {
    Node* object = node->left;
    Node* value = node->right;
    const std::optional<Op> compound = compound_op(value->op);
    if (!node->is(ASG) || object->is(NAME) || !compound)
        return nullptr;
    if (is_commutative(value->op) && trees_equal(object, value->right))
        std::swap(value->left, value->right);
    if (!trees_equal(object, value->left))
        return nullptr;
    return rewrite(fn, node, *compound, object, value->right);
}

// Converts between integer and floating, signed and unsigned; an enum is as good as an int.
Node* convert_arithmetic(Function& fn, Node* tree, Type type) {
    if (promote_type(tree->type) == promote_type(type) || type.is_derived() ||
        tree->type.is_derived())
        return tree;
    return simplified(fn, SCONV, tree, nullptr, promote_type(type));
}

// v op= y  ->  v = v op y
// Sequencing has better code for a logical right side if it stays compound.
Node* spell_out_compound(Function& fn, Node* node) {
    Node* variable = node->left;
    Node* y = node->right;
    if (node->is(ASG) || !variable->is(NAME) || variable->is_volatile() || is_logical(y->op))
        return nullptr;
    const bool is_shift = node->is(SLLASG) || node->is(SRLASG);
    const Type type = is_shift ? promote_type(variable->type) : arith_result_type(variable, y);
    Node* x = convert_arithmetic(fn, fn.trees.copy_node(variable), type);
    if (!is_shift)
        y = convert_arithmetic(fn, y, type);
    Node* value = simplified(fn, plain_op(node->op), x, y, type);
    return rewrite(fn, node, ASG, variable, convert_arithmetic(fn, value, variable->type));
}

// x = x  ->  x
Node* drop_self_assignment(Function& /*fn*/, Node* node) {
    return node->is(ASG) && trees_equal(node->left, node->right) ? node->left : nullptr;
}

// Whether finding the object may take the variable's value: by name, through a pointer or in a
// call.
bool may_be_found_through(const Node* object, const Node* variable) {
    return any_node(object->left, [variable](const Node* node) {
        return node->is_name_of(variable->symbol) || is_call(node->op) ||
               (node->is(UMULT) && node->type == variable->type);
    });
}

// v = (w = z)  ->  w = (v = z), so that the value passes through the variable's register
Node* assign_variable_first(Function& fn, Node* node) {
    Node* variable = node->left;
    Node* inner = node->right;
    if (!node->is(ASG) || !is_automatic(variable) || !inner->is(ASG) || inner->type != node->type)
        return nullptr;
    Node* other = inner->left;
    if (is_automatic(other) || is_bit_field(other) || may_be_found_through(other, variable))
        return nullptr;
    node->left = other;
    node->right = rewrite(fn, inner, ASG, variable, inner->right);
    return node;
}

} // namespace

Node* simplify_assignment(Function& fn, Node* node) {
    return apply_rules<make_compound, spell_out_compound, drop_self_assignment,
                       assign_variable_first>(fn, node);
}

// (a, b), y  ->  a, (b, y)
// a, y  ->  y, if a has no side effects
Node* simplify_comma(Function& fn, Node* node) {
    while (node->left->is(COMMAOP) && !is_long_chain(node->left, &Node::right)) {
        Node* inner = node->left;
        node->left = std::exchange(inner->left, inner->right);
        inner->right = node->right;
        inner->type = node->type;
        inner->nsize = node->nsize;
        node->right = simplify_comma(fn, inner);
    }
    node->left = keep_side_effects(fn, node->left);
    return node->left ? node : node->right;
}

} // namespace kavrin::opt
