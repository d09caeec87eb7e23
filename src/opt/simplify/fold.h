// Arithmetic on constants. Every scalar is one word wide, so integer results simply wrap.
#pragma once

#include "opt/ir/function.h"

#include <string>
#include <string_view>

namespace kavrin::opt {

// An FCON equals one of these exactly when its text does.
inline constexpr std::string_view float_zero = "+0.0";
inline constexpr std::string_view float_one = "+1.0";
inline constexpr std::string_view float_minus_one = "-1.0";

// Whether the division is defined and leaves no remainder.
constexpr bool divides(std::int32_t divisor, std::int32_t value) {
    return divisor != 0 && target::remainder(value, divisor) == 0;
}

// The one spelling of a numeral's value: "1234.50" -> "+1.2345e3", "-.0" -> "+0.0".
std::string normalize_fcon_text(std::string_view numeral);

// The constant that an operator yields for constant operands, or else the node itself. If only its
// left operand is constant and the operator has a mirror, the constant has moved to the right.
Node* fold_constants(Function& fn, Node* node);

} // namespace kavrin::opt
