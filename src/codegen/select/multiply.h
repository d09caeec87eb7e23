// Multiplication and division by constants. Model 61 multiplies only 24 bits and neither model
// divides, so a few shifts, additions or multiplications beat the call of a support routine.
#pragma once

#include "codegen/select/context.h"

#include <optional>

namespace kavrin::codegen {

// `op` is MULT, DIV or MOD. Leaves `left` alone if there is no short cut.
std::optional<Value> mult_div_by_constant(Context& ctx, Op op, TypeWord type, Value& left,
                                          const Location& right, const Request& request);

} // namespace kavrin::codegen
