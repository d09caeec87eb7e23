// Small shapes of trees that many phases look for. v is a variable and c an integer constant.
#pragma once

#include "opt/ir/tree.h"

#include <utility>

namespace kavrin::opt {

// &v
inline bool is_variable_address(const Node* node) {
    return node->is(Op::UAND) && node->left->is(Op::NAME);
}

// (T *)c
inline bool is_constant_address(const Node* node) {
    return node->is(Op::PCONV) && node->left->is(Op::ICON);
}

// x + c
inline bool is_offset(const Node* node) {
    return node->is(Op::PLUS) && node->right->is(Op::ICON);
}

// x + y or x - y
inline bool is_sum(const Node* node) {
    return node->is(Op::PLUS) || node->is(Op::MINUS);
}

// v = x
inline bool assigns_variable(const Node* node) {
    return node->is(Op::ASG) && node->left->is(Op::NAME);
}

// v = v + c
inline bool is_step(const Node* node) {
    return assigns_variable(node) && is_offset(node->right) &&
           node->right->left->is_name_of(node->left->symbol);
}

// The c of v = v + c.
inline std::int32_t step_size(const Node* step) {
    return step->right->right->value;
}

// An IF or SWITCH, which has what it tests on its left.
inline bool is_test(const Node* node) {
    return node->is(Op::IF) || node->is(Op::SWITCH);
}

inline bool is_constant_test(const Node* node) {
    return is_test(node) && node->left->is(Op::ICON);
}

// a < b  ->  b > a, for any operator that has a swapped_op
inline void swap_operands(Node* node) {
    node->op = facts(node->op).swapped;
    std::swap(node->left, node->right);
}

// IF(a < b, A, B)  ->  IF(a >= b, B, A), for any relation
inline void swap_targets(Node* test) {
    test->left->op = negated_relation(test->left->op);
    std::swap(test->if_true(), test->if_false());
}

} // namespace kavrin::opt
