// Where a parent would like the value of an operand. A request is a wish that saves moves: who
// depends on a certain register checks, and loads the value there if it came out elsewhere.
#pragma once

#include "codegen/regs/table.h"

#include <optional>

namespace kavrin::codegen {

struct Request {
    RegisterSet candidates = regs::extended;
    std::optional<Register> exact; // better than any candidate, if it can be had
    // `exact` is a register variable that is being assigned, and everything that reads its old
    // value has been generated. That holds for the last operation only, not for its operands.
    bool overwrites_variable = false;

    static constexpr Request exactly(Register reg) { return {.exact = reg}; }
    static constexpr Request into_variable(Register reg) {
        return {.exact = reg, .overwrites_variable = true};
    }
    static constexpr Request address() { return {.candidates = regs::address}; }
    static constexpr Request index() { return {.candidates = regs::index}; }

    constexpr Request for_operand() const { return {.candidates = candidates, .exact = exact}; }
    constexpr Request or_any_of(RegisterSet more) const {
        return {candidates | more, exact, overwrites_variable};
    }
    constexpr bool wants_address() const {
        return candidates.intersects(regs::address | regs::index);
    }
};

} // namespace kavrin::codegen
