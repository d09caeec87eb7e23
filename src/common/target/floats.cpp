// A decimal constant is the quotient of two big integers, one of them a power of ten. Long division
// yields its leading 25 bits: the 24 of a mantissa and the one that decides the rounding.

#include "common/target/floats.h"

#include "common/host/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace kavrin::target {
namespace {

struct Format {
    int fraction_bits;
    int exponent_bits;

    constexpr int max_exponent() const { return (1 << (exponent_bits - 1)) - 1; }
    constexpr int zero_exponent() const { return -max_exponent() - 1; }
    constexpr std::int32_t one() const { return 1 << fraction_bits; }
};

constexpr Format single_format{23, 8};
constexpr Format short_format{11, 4};
constexpr int bits_dropped_by_short = single_format.fraction_bits - short_format.fraction_bits;

constexpr int ieee_bias = 127;
constexpr std::uint32_t ieee_sign = 0x80000000;
constexpr std::uint32_t ieee_infinity = 0x7F800000;

// The value mantissa * 2^exponent, with the format's fraction bits after the mantissa's point.
struct Unpacked {
    std::int32_t mantissa = 0;
    int exponent = 0;
};

Unpacked unpack(std::uint32_t single) {
    const auto word = static_cast<std::int32_t>(single);
    const int exponent = word >> (single_format.fraction_bits + 1);
    if (exponent == single_format.zero_exponent())
        return {};
    const std::int32_t one = single_format.one();
    return {(word & (one - 1)) + (word & one ? -2 * one : one), exponent};
}

std::uint32_t join_fields(Unpacked value, Format format) {
    const std::int32_t sign = value.mantissa < 0 ? format.one() : 0;
    const std::int32_t fraction = value.mantissa & (format.one() - 1);
    const auto exponent =
        static_cast<std::uint32_t>(value.exponent & ((1 << format.exponent_bits) - 1));
    return exponent << (format.fraction_bits + 1) | static_cast<std::uint32_t>(sign | fraction);
}

// Rounding and negation leave a normal mantissa, or else exactly 2 or -1.
Unpacked normalize(Unpacked value, Format format) {
    if (value.mantissa == 2 * format.one())
        return {format.one(), value.exponent + 1};
    if (value.mantissa == -format.one())
        return {-2 * format.one(), value.exponent - 1};
    return value;
}

FloatResult pack(Unpacked value, Format format) {
    const std::uint32_t zero = join_fields({0, format.zero_exponent()}, format);
    if (value.mantissa == 0)
        return {zero};
    value = normalize(value, format);
    if (value.exponent <= format.zero_exponent())
        return {zero, FloatRange::underflow};
    if (value.exponent > format.max_exponent()) {
        const std::int32_t extreme = value.mantissa < 0 ? -2 * format.one() : 2 * format.one() - 1;
        return {join_fields({extreme, format.max_exponent()}, format), FloatRange::overflow};
    }
    return {join_fields(value, format)};
}

FloatResult pack_ieee(Unpacked value) {
    if (value.mantissa == 0)
        return {};
    const std::uint32_t sign = value.mantissa < 0 ? ieee_sign : 0;
    const Unpacked magnitude = normalize({std::abs(value.mantissa), value.exponent}, single_format);
    if (magnitude.exponent > ieee_bias)
        return {sign | ieee_infinity, FloatRange::overflow};
    if (magnitude.exponent < -ieee_bias)
        return {0, FloatRange::underflow};
    if (magnitude.exponent == -ieee_bias)
        return {sign};
    const auto exponent = static_cast<std::uint32_t>(magnitude.exponent + ieee_bias);
    const auto fraction = static_cast<std::uint32_t>(magnitude.mantissa - single_format.one());
    return {sign | exponent << single_format.fraction_bits | fraction};
}

// Drops low mantissa bits. At the top exponent, rounding never carries out of the fraction.
Unpacked round_off(Unpacked value, int bits, Format format) {
    const std::int32_t cut = value.mantissa >> bits;
    const bool carries = (cut + 1) % format.one() == 0;
    const std::int32_t half = (value.mantissa >> (bits - 1)) & 1;
    return {carries && value.exponent == format.max_exponent() ? cut : cut + half, value.exponent};
}

// A natural number, large enough for the longest significand times the largest scale factor.
class Natural {
public:
    explicit Natural(std::uint32_t value) { multiply_add(0, value); }

    int bit_length() const {
        return size_ == 0 ? 0 : static_cast<int>(size_) * 32 - std::countl_zero(limbs_[size_ - 1]);
    }

    void multiply_add(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::size_t i = 0; i < size_; ++i) {
            carry += std::uint64_t{limbs_[i]} * factor;
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }

    void shift_left(int bits) {
        for (; bits > 0; bits -= 31)
            multiply_add(std::uint32_t{1} << std::min(bits, 31), 0);
    }

    bool operator<(const Natural& other) const {
        for (std::size_t i = std::max(size_, other.size_); i-- > 0;)
            if (limbs_[i] != other.limbs_[i])
                return limbs_[i] < other.limbs_[i];
        return false;
    }

    void subtract(const Natural& smaller) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            borrow += std::int64_t{limbs_[i]} - smaller.limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(borrow);
            borrow >>= 32;
        }
        while (size_ > 0 && limbs_[size_ - 1] == 0)
            --size_;
    }

private:
    std::array<std::uint32_t, 24> limbs_{};
    std::size_t size_ = 0;
};

// No number in range with a 25-bit mantissa has more significant digits, so later ones cannot
// change a result.
constexpr int max_significant_digits = 128;

// Ten to this power overflows, and its reciprocal underflows.
constexpr std::int64_t decimal_range = 48;

// The value significand * 10^exponent.
struct Decimal {
    bool negative = false;
    Natural significand{0};
    int digits = 0;
    std::int64_t exponent = 0;
};

bool starts_with_digit(std::string_view text) {
    return !text.empty() && is_digit(text.front());
}

bool take(std::string_view& text, char c) {
    if (!text.starts_with(c))
        return false;
    text.remove_prefix(1);
    return true;
}

bool take_minus_sign(std::string_view& text) {
    return !take(text, '+') && take(text, '-');
}

void take_digits(std::string_view& text, Decimal& decimal, int place) {
    for (; starts_with_digit(text); text.remove_prefix(1)) {
        decimal.exponent += place;
        if (decimal.digits == max_significant_digits) {
            ++decimal.exponent;
        } else if (decimal.digits > 0 || text.front() != '0') {
            decimal.significand.multiply_add(10, static_cast<std::uint32_t>(text.front() - '0'));
            ++decimal.digits;
        }
    }
}

std::int64_t take_exponent(std::string_view& text) {
    constexpr std::int64_t saturated = std::int64_t{1} << 48;
    const bool negative = take_minus_sign(text);
    std::int64_t exponent = 0;
    for (; starts_with_digit(text); text.remove_prefix(1))
        exponent = std::min(exponent * 10 + (text.front() - '0'), saturated);
    return negative ? -exponent : exponent;
}

Decimal parse_decimal(std::string_view text) {
    Decimal decimal;
    decimal.negative = take_minus_sign(text);
    take_digits(text, decimal, 0);
    if (take(text, '.'))
        take_digits(text, decimal, -1);
    if (take(text, 'e') || take(text, 'E'))
        decimal.exponent += take_exponent(text);
    decimal.exponent = std::clamp(decimal.exponent, -decimal_range - decimal.digits,
                                  decimal_range - decimal.digits);
    return decimal;
}

// The quotient's mantissa, cut one bit after those of the single format.
Unpacked divide(Natural dividend, Natural divisor) {
    Unpacked quotient{0, dividend.bit_length() - divisor.bit_length()};
    divisor.shift_left(quotient.exponent);
    dividend.shift_left(-quotient.exponent);
    if (dividend < divisor) {
        dividend.shift_left(1);
        --quotient.exponent;
    }
    for (int bit = 0; bit < single_format.fraction_bits + 2; ++bit) {
        quotient.mantissa *= 2;
        if (!(dividend < divisor)) {
            dividend.subtract(divisor);
            ++quotient.mantissa;
        }
        dividend.shift_left(1);
    }
    return quotient;
}

Unpacked round_with_sign(Unpacked magnitude, bool negative) {
    const Unpacked rounded = round_off(magnitude, 1, single_format);
    return {negative ? -rounded.mantissa : rounded.mantissa, rounded.exponent};
}

Unpacked text_value(std::string_view text) {
    Decimal decimal = parse_decimal(text);
    if (decimal.digits == 0)
        return {};
    Natural divisor{1};
    for (std::int64_t i = std::abs(decimal.exponent); i > 0; --i)
        (decimal.exponent > 0 ? decimal.significand : divisor).multiply_add(10, 0);
    return round_with_sign(divide(decimal.significand, divisor), decimal.negative);
}

} // namespace

FloatResult single_from_text(std::string_view text) {
    return pack(text_value(text), single_format);
}

FloatResult ieee_from_text(std::string_view text) {
    return pack_ieee(text_value(text));
}

FloatResult single_from_double(double value) {
    constexpr double out_of_range = 1e300;
    int exponent = 0;
    const double fraction = std::frexp(std::fmin(std::fabs(value), out_of_range), &exponent);
    const auto mantissa =
        static_cast<std::int32_t>(std::ldexp(fraction, single_format.fraction_bits + 2));
    return pack(round_with_sign({mantissa, exponent - 1}, value < 0), single_format);
}

double single_to_double(std::uint32_t single) {
    const Unpacked value = unpack(single);
    return std::ldexp(value.mantissa, value.exponent - single_format.fraction_bits);
}

FloatResult single_to_ieee(std::uint32_t single) {
    return pack_ieee(unpack(single));
}

FloatResult negate_single(std::uint32_t single) {
    const Unpacked value = unpack(single);
    return pack({-value.mantissa, value.exponent}, single_format);
}

FloatResult to_short_float(std::uint32_t single) {
    return pack(round_off(unpack(single), bits_dropped_by_short, short_format), short_format);
}

bool fits_short_float(std::uint32_t single) {
    const Unpacked value = unpack(single);
    return value.mantissa % (1 << bits_dropped_by_short) == 0 &&
           std::abs(value.exponent) <= short_format.max_exponent();
}

bool fits_short_float(std::string_view text) {
    const FloatResult single = single_from_text(text);
    return single.range == FloatRange::ok && fits_short_float(single.bits);
}

} // namespace kavrin::target
