// Strips a tree whose value is not needed down to what can be observed: a + f() -> f().
#include "opt/simplify/rules.h"

namespace kavrin::opt {
namespace {

using enum Op;

// Taking an address reads nothing, not even of a volatile object.
Node* effects_of_address(Function& fn, Node* object) {
    object = skip_members(object);
    return keep_side_effects(fn, is_access(object->op) ? object->left : object);
}

// The condition decides which arm runs, so effects in one arm keep the whole choice, as in c ? f()
// : 1. If neither arm has any, only the condition matters: f() ? 1 : 2 becomes f().
Node* effects_of_choice(Function& fn, Node* quest) {
    bool has_effects = false;
    for (Node** arm : {&quest->right->left, &quest->right->right}) {
        if (Node* effects = keep_side_effects(fn, *arm)) {
            *arm = effects;
            has_effects = true;
        }
    }
    return has_effects ? quest : keep_side_effects(fn, quest->left);
}

// The right operand runs only if the left one lets it, so its effects cannot be taken out alone: a
// && f() stays whole, while f() && a becomes f().
Node* effects_of_logical(Function& fn, Node* node) {
    Node* effects = keep_side_effects(fn, node->right);
    if (!effects)
        return keep_side_effects(fn, node->left);
    node->right = effects;
    return node;
}

Node* effects_of_operands(Function& fn, Node* node) {
    Node* left = keep_side_effects(fn, node->left);
    Node* right = keep_side_effects(fn, node->right);
    if (!left || !right)
        return left ? left : right;
    // The comma keeps the order of the operands: f() + g() becomes f(), g().
    return simplified(fn, COMMAOP, left, right, right->type);
}

} // namespace

Node* keep_side_effects(Function& fn, Node* tree) {
    if (!tree)
        return nullptr;
    // The old value is not needed, so x++ can become x += 1. The rewrite also simplifies it,
    // perhaps into another operator, so the result is examined afresh.
    if (is_increment(tree->op)) {
        const Op compound = tree->is(PLUSPLUS) ? PLUSASG : MINUSASG;
        return keep_side_effects(fn, rewrite(fn, tree, compound, tree->left, tree->right));
    }
    if (!is_pure(tree->op))
        return tree;
    if (is_access(tree->op)) {
        // The volatile test depends on the qualifiers, so they are brought up to date first. A
        // plain read is dropped down to its address: *f() becomes f().
        set_qualifiers(tree);
        return tree->is_volatile() ? tree : keep_side_effects(fn, tree->left);
    }
    switch (tree->op) {
    case UAND: return effects_of_address(fn, tree->left);
    case QUEST: return effects_of_choice(fn, tree);
    case ANDAND:
    case OROR: return effects_of_logical(fn, tree);
    default: return effects_of_operands(fn, tree);
    }
}

// Follows keep_side_effects case by case.
bool keeps_all_effects(const Node* tree) {
    if (is_increment(tree->op))
        return false;
    if (!is_pure(tree->op))
        return true;
    // With outdated qualifiers keep_side_effects would change the node by setting them.
    if (is_access(tree->op))
        return tree->is_volatile() && has_current_qualifiers(tree);
    switch (tree->op) {
    case QUEST: {
        if (!tree->right->is(COLON))
            return false;
        bool has_effects = false;
        for (const Node* arm : {tree->right->left, tree->right->right}) {
            if (keeps_all_effects(arm))
                has_effects = true;
            else if (arm->left || !is_constant(arm->op))
                return false; // what is dropped of it may change
        }
        return has_effects;
    }
    case ANDAND:
    case OROR: return keeps_all_effects(tree->right);
    default: return false;
    }
}

} // namespace kavrin::opt
