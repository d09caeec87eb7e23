// The target's integer arithmetic: 32 bits, wrapping, and defined on the host for every operand.
#pragma once

#include <cstdint>

namespace kavrin::target {

constexpr int word_bits = 32;

constexpr std::int32_t wrap(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

// The number that a word stands for.
constexpr std::int64_t as_number(std::int32_t bits, bool is_unsigned) {
    return is_unsigned ? std::int64_t{static_cast<std::uint32_t>(bits)} : bits;
}

constexpr std::int32_t add(std::int32_t a, std::int32_t b) {
    return wrap(std::int64_t{a} + b);
}
constexpr std::int32_t subtract(std::int32_t a, std::int32_t b) {
    return wrap(std::int64_t{a} - b);
}
constexpr std::int32_t multiply(std::int32_t a, std::int32_t b) {
    return wrap(std::int64_t{a} * b);
}
constexpr std::int32_t negate(std::int32_t a) {
    return subtract(0, a);
}

// The divisor must not be 0. The lowest value divided by -1 is itself.
constexpr std::int32_t divide(std::int32_t a, std::int32_t b) {
    return wrap(std::int64_t{a} / b);
}
constexpr std::int32_t remainder(std::int32_t a, std::int32_t b) {
    return wrap(std::int64_t{a} % b);
}

// A count of 32 or more, and so a negative one, shifts every bit out.
constexpr std::int32_t shift_left(std::int32_t value, std::uint32_t count) {
    return count < word_bits ? wrap(static_cast<std::uint32_t>(value) << count) : 0;
}
constexpr std::int32_t shift_right_logical(std::int32_t value, std::uint32_t count) {
    return count < word_bits ? wrap(static_cast<std::uint32_t>(value) >> count) : 0;
}
constexpr std::int32_t shift_right_arithmetic(std::int32_t value, std::uint32_t count) {
    return value >> (count < word_bits ? count : word_bits - 1);
}

// The lowest `width` bits.
constexpr std::uint32_t low_mask(std::uint32_t width) {
    return width < word_bits ? (1U << width) - 1 : ~0U;
}

// The lowest `width` bits of `value` (1 to 32) as a signed number.
constexpr std::int32_t sign_extend(std::int32_t value, std::uint32_t width) {
    return shift_right_arithmetic(shift_left(value, word_bits - width), word_bits - width);
}

constexpr bool fits_signed(std::int32_t value, std::uint32_t width) {
    return sign_extend(value, width) == value;
}

} // namespace kavrin::target
