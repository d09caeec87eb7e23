// A condition that is an operand of arithmetic need not become 0 or 1. With the other operand in a
// register, it can decide whether that register is changed:
//
//     x + (a && b)  ->  if (a && b) x += 1
//     x * (a < b)   ->  if (a >= b) x = 0
#pragma once

#include "codegen/select/context.h"

namespace kavrin::codegen {

enum class Side : std::uint8_t { left, right };

// Whether the operand on that side of an operation, or of a compound assignment, can steer it.
bool can_steer(const Node& node, Side side);

// The result of the operation. `value` is the other operand; it goes into the register of the
// request before the condition is generated.
Value gen_steered(Context& ctx, const Node& node, Side side, Value value, const Request& request);

} // namespace kavrin::codegen
