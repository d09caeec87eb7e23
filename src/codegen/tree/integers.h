// What the two-operand operators give for integer constants, wrapping as on the target.
#pragma once

#include "codegen/tree/operators.h"

#include <cstdint>
#include <optional>

namespace kavrin::codegen {

// Nothing if `op` is no such operator. The count of SRL is negative, and a zero divisor gives 0.
std::optional<std::int32_t> integer_result(Op op, std::int32_t a, std::int32_t b, bool is_unsigned);

} // namespace kavrin::codegen
