// The processor's floating arithmetic. A value is 40 bits: exponent e, sign s, 31 bits of fraction
// f, meaning (1 + f) * 2^e or (-2 + f) * 2^e, and zero when e is -128. Results are formed exactly
// and then cut toward minus infinity.
#pragma once

#include <cstdint>
#include <optional>

namespace kavrin::sim {

using Extended = std::uint64_t;

struct FloatResult {
    Extended bits;
    bool overflow = false;
    bool underflow = false;
};

constexpr Extended from_single(std::uint32_t word) {
    return Extended{word} << 8;
}
constexpr std::uint32_t to_single(Extended bits) {
    return static_cast<std::uint32_t>(bits >> 8);
}
Extended from_short(std::uint16_t immediate);
Extended from_integer(std::int32_t value);

// The floor; nothing when that does not fit.
std::optional<std::int32_t> to_integer(Extended value);

// -1, 0 or 1.
int sign_of(Extended value);
int compare(Extended a, Extended b);

FloatResult add(Extended a, Extended b);
FloatResult subtract(Extended a, Extended b);
FloatResult multiply(Extended a, Extended b); // of operands cut to the single format
FloatResult divide(Extended dividend, Extended divisor);
FloatResult negate(Extended value);
FloatResult magnitude(Extended value);
FloatResult round_to_single(Extended value);

} // namespace kavrin::sim
