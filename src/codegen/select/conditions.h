// Conditions. A comparison leaves its result in the status flags; what uses it branches on them or
// loads a register under them. && and || are nothing but branches.
#pragma once

#include "codegen/select/context.h"

#include <optional>

namespace kavrin::codegen {

// A condition that has been generated: it holds if the flags show `relation`, unless its outcome
// is known already.
struct Test {
    Op relation = Op::NEQ;
    std::optional<bool> outcome;
};

// The conditional loads are numbered in the order of the relations.
constexpr Instr conditional_load(Op relation) {
    return static_cast<Instr>(static_cast<int>(Instr::LDIZ) + static_cast<int>(relation) -
                              static_cast<int>(Op::EQ));
}
static_assert(conditional_load(Op::UGT) == Instr::LDIHI);

Test gen_cond(Context& ctx, const Node& node);

// Goes to the label if the condition's truth is `when`, and on otherwise. Within an expression,
// everything up to the label must be ConditionalCode.
void branch_on_cond(Context& ctx, const Node& node, bool when, Label label);

// A register that holds `true_value` if the condition holds and 0 if not.
Value gen_truth_value(Context& ctx, const Node& node, std::int32_t true_value,
                      const Request& request);
// && or || whose value is not used.
void gen_logical_effect(Context& ctx, const Node& node);

} // namespace kavrin::codegen
