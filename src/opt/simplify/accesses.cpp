// Indirections and member accesses.
#include "opt/simplify/rules.h"

namespace kavrin::opt {
namespace {

using enum Op;

// Both kinds of member access call this before any rewriting, so that the size and qualifiers
// follow the member on the right.
void update_member_access(Node* node) {
    node->nsize = node->right->nsize;
    set_qualifiers(node);
}

// Looks through one PLUS only: "abc" + i is recognised, ("abc" + i) + 1 is not.
bool points_into_string(const Node* address) {
    return address->is(SCON) ||
           (address->is(PLUS) && (address->left->is(SCON) || address->right->is(SCON)));
}

// (&s)->m  ->  s.m
Node* simplify_stref(Function& fn, Node* node) {
    update_member_access(node);
    Node* pointer = node->left;
    if (!pointer->is(UAND) || !pointer->left->type.is_struct_or_union())
        return node;
    return rewrite(fn, node, STDOT, pointer->left, node->right);
}

// *&x  ->  x
Node* simplify_indirection(Node* node) {
    // The conversion of an array to a pointer to its own element type changes nothing here, so the
    // load reads through the array address itself.
    if (node->left->is(PCONV)) {
        const Type converted = node->left->left->type;
        if (converted.is_array() && converted.inner() == node->type)
            node->left = node->left->left;
    }
    Node* address = node->left;
    // A type mismatch, as in reading a float object through an int pointer, keeps the indirection,
    // since the object's own type would change the meaning. A volatile access stays because x
    // itself may not be marked so.
    if (address->is(UAND) && address->left->type == node->type && !node->is_volatile()) {
        address->left->nsize = node->nsize;
        return address->left;
    }
    // This overwrites all the qualifiers, hence the volatile test first.
    if (points_into_string(address) && !node->is_volatile())
        node->qual = Qualifier::is_const;
    return node;
}

// A second way to the value of a structure assignment, if one is at hand.
Node* assigned_object(const Node* assignment) {
    // Only a name or *name qualifies, since naming it twice repeats no side effect or address
    // computation.
    Node* x = assignment->left;
    if (x->is(NAME) || (x->is(UMULT) && x->left->is(NAME)))
        return x;
    return assignment->right->is(NAME) ? assignment->right : nullptr;
}

// (x = y).m  ->  x = y, x.m
// (x = y).m  ->  T = &x, *T = y, T->m
Node* select_from_assignment(Function& fn, Node* node) {
    Trees& trees = fn.trees;
    Node* assignment = node->left;
    Node* effects = assignment;
    // Copied because the original stays in the assignment.
    Node* object = trees.copy_tree(assigned_object(assignment));
    if (!object) {
        Node* x = assignment->left;
        const Type pointer = x->type.pointer_to();
        Symbol* temp = fn.symbols.make_temp('T', word_bits, pointer);
        temp->tag = assignment->symbol;
        object = trees.new_node(UMULT, trees.new_name(temp), nullptr, x->type, x->nsize);
        object->qual = x->qual;
        // The assignment gets its own copy of *T, while x itself moves under the UAND, so its
        // address is computed once.
        assignment->left = trees.copy_tree(object);
        Node* address = simplified(fn, UAND, x, nullptr, pointer);
        effects = trees.new_node(COMMAOP, trees.new_assign(trees.new_name(temp), address),
                                 assignment, assignment->type);
    }
    // Takes type and size while node is still the member access.
    Node* comma = trees.new_node(COMMAOP, effects, nullptr, node->type, node->nsize);
    comma->right = rewrite(fn, node, STDOT, object, node->right);
    return simplify_node(fn, comma);
}

} // namespace

Node* simplify_deref(Function& fn, Node* node) {
    return node->is(STREF) ? simplify_stref(fn, node) : simplify_indirection(node);
}

// (*p).m  ->  p->m
Node* simplify_stdot(Function& fn, Node* node) {
    update_member_access(node);
    // This and simplify_stref cannot undo each other endlessly: (&*q)->m becomes (*q).m, then
    // q->m, losing an operator each time.
    if (node->left->is(UMULT))
        return rewrite(fn, node, STREF, node->left->left, node->right);
    return node->left->is(STASG) ? select_from_assignment(fn, node) : node;
}

} // namespace kavrin::opt
