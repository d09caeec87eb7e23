/*
 * Unpacks 40-bit values into a signed integer mantissa and a power of two, computes on those in
 * 128 bits, and packs the result again. pack() is the one place that normalizes, cuts and reports
 * overflow or underflow for the arithmetic, apart from a division by zero. compare() and
 * to_integer() work on the unpacked form and need no packing.
 */
#include "sim/floating.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace kavrin::sim {
namespace {

using Wide = __int128;

constexpr int fraction_bits = 31;
constexpr int zero_exponent = -128;
constexpr int largest_exponent = 127;
constexpr Extended zero = 0x8000000000;
constexpr Extended largest = 0x7F7FFFFFFF;
constexpr Extended lowest = 0x7F80000000;

// mantissa * 2^scale
struct Exact {
    Wide mantissa = 0;
    int scale = 0;

    Exact operator-() const { return {-mantissa, scale}; }
};

Exact unpack(Extended bits) {
    const int exponent = static_cast<std::int8_t>(bits >> 32);
    if (exponent == zero_exponent)
        return {};
    const Wide signed_fraction = static_cast<std::int32_t>(bits);
    const Wide one = Wide{1} << fraction_bits;
    // The implied bit doubles the reach of the fraction: 1.0 unpacks to 2^31 at scale -31, and
    // -1.0, held as -2 * 2^-1, to -2^32 at scale -32.
    return {signed_fraction + (signed_fraction < 0 ? -one : one), exponent - fraction_bits};
}

int significant_bits(Wide value) {
    // The complement makes -2^32 count as 32 bits, not 33, which is how -2 * 2^e keeps exponent e.
    const Wide bits = value < 0 ? ~value : value;
    const auto high = static_cast<std::uint64_t>(bits >> 64);
    return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(bits));
}

FloatResult pack(Exact value) {
    if (value.mantissa == 0)
        return {zero};
    const int excess = significant_bits(value.mantissa) - (fraction_bits + 1);
    // The right shift of a negative mantissa also rounds down, which gives the cut toward minus
    // infinity.
    const Wide mantissa = excess >= 0 ? value.mantissa >> excess : value.mantissa << -excess;
    const int exponent = value.scale + excess + fraction_bits;
    if (exponent > largest_exponent)
        return {.bits = mantissa < 0 ? lowest : largest, .overflow = true};
    if (exponent <= zero_exponent)
        return {.bits = zero, .underflow = true};
    // The leading bit is implied; its place holds its opposite, the sign.
    const std::uint32_t low = static_cast<std::uint32_t>(mantissa) ^ (1U << fraction_bits);
    return {Extended{static_cast<std::uint8_t>(exponent)} << 32 | low};
}

Exact sum(Exact a, Exact b) {
    // A zero has scale 0 whatever the other operand's size, so it must not take part in the
    // alignment.
    if (a.mantissa == 0 || b.mantissa == 0)
        return a.mantissa == 0 ? b : a;
    if (a.scale < b.scale)
        std::swap(a, b);
    // Further down than this, only the sign of the smaller operand affects the cut result.
    const int gap = std::min(a.scale - b.scale, 80);
    // Unpacked mantissas reach 2^32 in magnitude, so a shift by 80 still fits in 128 bits.
    return {(a.mantissa << gap) + b.mantissa, a.scale - gap};
}

int sign_of(Exact value) {
    return (value.mantissa > 0) - (value.mantissa < 0);
}

} // namespace

Extended from_short(std::uint16_t immediate) {
    constexpr int short_zero_exponent = -8;
    const int exponent = static_cast<std::int16_t>(immediate) >> 12;
    const auto field =
        static_cast<std::uint8_t>(exponent == short_zero_exponent ? zero_exponent : exponent);
    // The 32-bit shift pushes the four exponent bits out and leaves sign and fraction in bits
    // 31-20.
    return Extended{field} << 32 | std::uint32_t{immediate} << 20;
}

Extended from_integer(std::int32_t value) {
    return pack({value, 0}).bits;
}

std::optional<std::int32_t> to_integer(Extended value) {
    const Exact exact = unpack(value);
    if (exact.scale > 0)
        return std::nullopt;
    // The cap keeps the shift within the type's width; at 64 just 0 or -1 is left, so tiny
    // negative values floor to -1.
    const Wide floor = exact.mantissa >> std::min(-exact.scale, 64);
    if (floor < INT32_MIN || floor > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(floor);
}

int sign_of(Extended value) {
    return sign_of(unpack(value));
}

int compare(Extended a, Extended b) {
    return sign_of(sum(unpack(a), -unpack(b)));
}

FloatResult add(Extended a, Extended b) {
    return pack(sum(unpack(a), unpack(b)));
}

FloatResult subtract(Extended a, Extended b) {
    return pack(sum(unpack(a), -unpack(b)));
}

FloatResult multiply(Extended a, Extended b) {
    const Exact x = unpack(from_single(to_single(a)));
    const Exact y = unpack(from_single(to_single(b)));
    return pack({x.mantissa * y.mantissa, x.scale + y.scale});
}

FloatResult divide(Extended dividend, Extended divisor) {
    constexpr int extra_bits = 64;
    const Exact x = unpack(dividend);
    const Exact y = unpack(divisor);
    if (y.mantissa == 0)
        return {.bits = x.mantissa < 0 ? lowest : largest, .overflow = true};
    const Wide scaled = x.mantissa << extra_bits;
    // Integer division cuts toward zero, so an inexact negative quotient needs one less: -7 / 2
    // gives -3 and becomes -4.
    const bool rounded_up = scaled % y.mantissa != 0 && (x.mantissa < 0) != (y.mantissa < 0);
    return pack({scaled / y.mantissa - rounded_up, x.scale - y.scale - extra_bits});
}

FloatResult negate(Extended value) {
    // Packed anew because the exponent can change: negating -2 * 2^127 overflows.
    return pack(-unpack(value));
}

FloatResult magnitude(Extended value) {
    return sign_of(value) < 0 ? negate(value) : pack(unpack(value));
}

FloatResult round_to_single(Extended value) {
    constexpr int half = 0x80;
    const Exact exact = unpack(value);
    FloatResult result = pack({(exact.mantissa + half) >> 8, exact.scale + 8});
    // Clears the low eight bits that the largest value has set after an overflow.
    result.bits = from_single(to_single(result.bits));
    return result;
}

} // namespace kavrin::sim
