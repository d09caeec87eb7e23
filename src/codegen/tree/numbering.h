// Sethi-Ullman numbering: how many registers each subtree takes, and whether it calls anything.
// The operand that needs more goes first, so that few values wait in registers meanwhile.
#pragma once

#include "codegen/options.h"
#include "codegen/tree/node.h"

namespace kavrin::codegen {

struct FreeRegisters {
    int extended = 0;
    int address = 0;
};

enum class Order : std::uint8_t { left_first, right_first };

// Fills in `needs` throughout the tree.
void su_number(Node& root, const Options& options);

Order evaluation_order(const Node& node, FreeRegisters free, bool wants_address);

// Whether the node names a word of memory by way of an address register.
inline bool is_indirect(const Node& node) {
    return is_one_of(node.op, Op::UMULT, Op::STREF, Op::PREIND, Op::POSTIND);
}

// The right operand, without the negation that the count of a right shift has been given.
inline const Node& written_right_operand(const Node& node) {
    const bool is_negated = plain_operator(node.op) == Op::SRL && node.right->op == Op::UMINUS;
    return is_negated ? *node.right->left : *node.right;
}

// `operation_type`, except that the unsigned bit field of a compound assignment is promoted to int.
TypeWord arithmetic_type(const Node& node);

} // namespace kavrin::codegen
