// The target's floating formats.
//
//             exponent e   sign s   fraction f   zero
//   single    31-24        23       22-0         e = -128    memory words
//   short     15-12        11       10-0         e = -8      instruction immediates
//
// The exponent and the mantissa are two's complement numbers: the value is (1 + f) * 2^e for s = 0
// and (-2 + f) * 2^e for s = 1. So the word 0 is 1.0, and -1.0 is -2 * 2^-1. There are no
// infinities, NaNs or denormals. Decimal text is converted with exact integer arithmetic, so that
// no result depends on the host.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavrin::target {

inline constexpr std::uint32_t single_zero = 0x80000000;
inline constexpr std::uint32_t short_zero = 0x8000;

enum class FloatRange : std::uint8_t { ok, overflow, underflow };

// After an overflow `bits` is the extreme value of its sign (in IEEE format, an infinity); after
// an underflow it is zero.
struct FloatResult {
    std::uint32_t bits = 0;
    FloatRange range = FloatRange::ok;

    bool operator==(const FloatResult&) const = default;
};

// Converts `[sign] digits [. digits] [e [sign] digits]`; whatever follows is ignored. The magnitude
// is rounded to nearest, halves upward, and the sign applied afterwards.
FloatResult single_from_text(std::string_view text);
FloatResult ieee_from_text(std::string_view text);

// Rounded like text. Infinities and NaNs overflow.
FloatResult single_from_double(double value);

// Exact.
double single_to_double(std::uint32_t single);

FloatResult single_to_ieee(std::uint32_t single);

// Exact, except that the most negative and the smallest positive value have no counterpart.
FloatResult negate_single(std::uint32_t single);

// Rounds to the short format, halves toward plus infinity.
FloatResult to_short_float(std::uint32_t single);

// Whether an immediate gives the same value as a memory word would.
bool fits_short_float(std::uint32_t single);
bool fits_short_float(std::string_view text);

} // namespace kavrin::target
