// What the simplifier's rule sets share. A rule looks at one node whose operands are simplified and
// returns the simplified tree that replaces it, or null if it does not apply. A rule set tries its
// rules in order and returns the node itself if none does.
//
// In the comments on rules, x, y, z, a and b are any trees, c, c1 and c2 integer constants, p and q
// pointers and v a variable.
#pragma once

#include "opt/ir/tree_query.h"
#include "opt/simplify/simplify.h"

namespace kavrin::opt {

// arithmetic.cpp
Node* reassociate(Function& fn, Node* node);
Node* simplify_plus(Function& fn, Node* node);
Node* simplify_minus(Function& fn, Node* node);
Node* simplify_unary(Node* node);

// products.cpp
Node* simplify_mult(Function& fn, Node* node);
Node* simplify_div(Function& fn, Node* node);
Node* simplify_shift(Function& fn, Node* node);
Node* simplify_scaling(Function& fn, Node* node);

// assignments.cpp
Node* simplify_assignment(Function& fn, Node* node);
Node* simplify_comma(Function& fn, Node* node);

// accesses.cpp
Node* simplify_deref(Function& fn, Node* node);
Node* simplify_stdot(Function& fn, Node* node);

// conditions.cpp
Node* normalize_condition(Function& fn, Node* condition); // keeps only whether it is zero
Node* bool_value(Function& fn, Node* condition);          // makes it an int, 0 or 1
Node* simplify_logical(Function& fn, Node* node);
Node* simplify_quest(Function& fn, Node* node);
Node* simplify_cbranch(Function& fn, Node* node);
Node* simplify_if(Function& fn, Node* node);
Node* simplify_switch(Function& fn, Node* node);
Node* simplify_assert(Function& fn, Node* node);

// relations.cpp
Node* simplify_relation(Function& fn, Node* node);

// conversions.cpp
Node* simplify_sconv(Function& fn, Node* node);
Node* simplify_pconv(Function& fn, Node* node);
Node* simplify_aconv(Function& fn, Node* node);

// side_effects.cpp: whether keep_side_effects gives the tree back as it is, changing nothing
bool keeps_all_effects(const Node* tree);

// library_calls.cpp
Node* recognize_library_call(Function& fn, Node* call);

template <auto... rules>
Node* first_rule(Function& fn, Node* node) {
    Node* result = nullptr;
    return ((result = rules(fn, node)) || ...) ? result : nullptr;
}

template <auto... rules>
Node* apply_rules(Function& fn, Node* node) {
    Node* result = first_rule<rules...>(fn, node);
    return result ? result : node;
}

// Gives the node another operator and operands, and simplifies it.
inline Node* rewrite(Function& fn, Node* node, Op op, Node* left, Node* right) {
    node->op = op;
    node->left = left;
    node->right = right;
    return simplify_node(fn, node);
}

// The same for a result that is reached by way of other values than in the source.
inline Node* rearrange(Function& fn, Node* node, Op op, Node* left, Node* right) {
    node->may_wrap = true;
    return rewrite(fn, node, op, left, right);
}

// Replaces the node by a simplified operand, which keeps the node's type.
inline Node* replace_by(Function& fn, Node* node, Node* operand) {
    return operand->type == node->type
               ? operand
               : simplified(fn, conversion_to(node->type), operand, nullptr, node->type);
}

// Replaces the node by a value, keeping the side effects of what is no longer needed.
inline Node* replace_by(Function& fn, Node* node, Node* discarded, Node* value) {
    return rewrite(fn, node, Op::COMMAOP, discarded, value);
}

// Whether the tree is `x op c`.
inline bool has_constant(const Node* tree, Op op) {
    return tree->is(op) && tree->right->is(Op::ICON);
}

// Whether the tree is `x == 0`.
inline bool is_zero_test(const Node* tree) {
    return tree->is(Op::EQ) && tree->right->is_icon(0);
}

// A rule that walks along a chain of operators runs again for each link that is added to it. It
// looks no further than this, which keeps the time linear in generated code.
inline constexpr int chain_limit = 64;

inline bool is_long_chain(const Node* tree, Node* Node::*link = &Node::left) {
    for (int length = 0; tree && length <= chain_limit; ++length)
        tree = tree->*link;
    return tree != nullptr;
}

} // namespace kavrin::opt
