// Shapes of trees that both redundancy eliminations and the loop phases look for or establish.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// The largest constant that an instruction adds to or subtracts from an address register.
inline constexpr std::int32_t max_displacement = 255;

constexpr bool fits_displacement(std::int64_t offset) {
    return -max_displacement <= offset && offset <= max_displacement;
}

// x + c
inline bool is_offset(const Node* node) {
    return node->is(Op::PLUS) && node->right->is(Op::ICON);
}

// v = v + c
inline bool is_step(const Node* node) {
    return node->is(Op::ASG) && node->left->is(Op::NAME) && is_offset(node->right) &&
           node->right->left->is_name_of(node->left->symbol);
}

// The c of v = v + c.
inline std::int32_t step_size(const Node* step) {
    return step->right->right->value;
}

// The variable that the node assigns, whole or in part, or null.
Symbol* assigned_variable(const Node* node);

// A NAME of `variable` to stand in the place of `value`. Converting a pointer changes nothing but
// the type of its node, so the two may differ in type; the value's holds.
Node* name_in_place_of(Trees& trees, Symbol* variable, const Node* value);

// v = v op amount
Node* new_update(Trees& trees, Symbol* variable, Op op, Node* amount);

// ACONV(x) -> ACONV((T)x), so that the conversion of an argument can be shared like any other.
void expose_argument_conversion(Function& fn, Node* aconv);

// Leaves no comma expression at the top of any statement.
void split_comma_statements(Function& fn);

} // namespace kavrin::opt
