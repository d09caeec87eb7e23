/*
 * Answers which registers an operation destroys, so that variables living across it can be kept
 * out of them. Calls are looked up by name among the functions recorded so far, which makes the
 * order of compilation matter; the other operations are judged from their node alone.
 */
#include "opt/target/clobbers.h"

#include "opt/ir/tree_query.h"

#include <bit>

namespace kavrin::opt {
namespace {

using enum Register;

// The code generator takes these for intermediate results without our knowing.
constexpr RegisterSet scratch_registers{R2, R3, AR2, IR1, R9, R10, R11};

// Up to five words are copied one by one.
constexpr std::int32_t longest_inline_copy = 5 * word_bits;

bool is_division(Op op) {
    return op == Op::DIV || op == Op::DIVASG || op == Op::MOD || op == Op::MODASG;
}

// A divisor of 8 has a single bit set and becomes a shift; 6 has two and does not. Zero and
// negative values are ruled out before the cast.
bool divides_by_shifting(const Node* division) {
    const Node* divisor = division->right;
    return division->type.is_unsigned() && divisor->is(Op::ICON) && divisor->value > 0 &&
           std::has_single_bit(static_cast<std::uint32_t>(divisor->value));
}

} // namespace

RegisterSet CallClobbers::of_call(const Node* call) const {
    const auto callee = changed_by_.find(callee_name(call));
    // An unrecorded callee is assumed to change all save-on-call registers. Below level 3 nothing
    // is recorded, so this holds for every call.
    return callee == changed_by_.end() ? soc_mask : callee->second;
}

void CallClobbers::record(const Symbol& function, RegisterSet changed_regs) {
    if (options_.opt_level < 3)
        return;
    if (options_.register_args)
        changed_regs |= repeat_registers; // the call itself may pass arguments in them
    changed_by_.emplace(function.c_name(), changed_regs | scratch_registers);
}

bool needs_runtime_call(const Node* node) {
    if (is_division(node->op))
        return !node->type.is_floating() && !divides_by_shifting(node);
    switch (node->op) {
    case Op::STASG:
    case Op::STARG:
    case Op::ARASG: return node->nsize > longest_inline_copy;
    case Op::RETURN: return node->right->type.is_struct_or_union();
    default: return false;
    }
}

RegisterSet m71_division_clobbers(const Node* node) {
    if (!is_division(node->op) && !node->is(Op::RECIP))
        return {};
    // Either side can make the division floating, as when an integer variable is divided in place
    // by a floating value. The right operand is tested for null first.
    const bool is_floating =
        node->type.is_floating() || (node->right && node->right->type.is_floating());
    return is_floating ? RegisterSet{R10, R11} : RegisterSet{R11};
}

} // namespace kavrin::opt
