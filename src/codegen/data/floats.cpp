#include "codegen/data/floats.h"

#include "common/host/format.h"
#include "common/host/text.h"

#include <algorithm>
#include <cmath>

namespace kavrin::codegen {
namespace {

constexpr int single_fraction_bits = 23;
constexpr int short_fraction_bits = 11;
constexpr int max_short_exponent = 7;

// The decimal exponent after the 'e'. One this large is out of every range already.
std::int64_t written_exponent(std::string_view text) {
    constexpr double limit = 1e9;
    return static_cast<std::int64_t>(std::clamp(leading_double(text), -limit, limit));
}

} // namespace

std::string float_canonical_text(std::string_view text) {
    const std::string_view sign = text.starts_with('-') ? "-" : "";
    const std::size_t letter = text.find_first_of("eE");
    std::int64_t exponent = letter == text.npos ? 0 : written_exponent(text.substr(letter + 1));

    // Read the digits as a whole number, and the exponent that goes with that.
    std::string digits;
    bool after_point = false;
    for (const char c : text.substr(0, letter)) {
        after_point |= c == '.';
        if (!is_digit(c))
            continue;
        if (c != '0' || !digits.empty())
            digits += c;
        if (after_point)
            --exponent;
    }
    if (digits.empty())
        return format("%s0.0", sign);

    exponent += std::ssize(digits) - 1;
    digits.resize(std::max<std::size_t>(digits.find_last_not_of('0') + 1, 2), '0');
    std::string canonical = format("%s%c.%s", sign, digits[0], digits.substr(1));
    if (exponent != 0)
        format_to(canonical, "e%d", exponent);
    return canonical;
}

bool fits_short_float(std::string_view canonical_text) {
    if (canonical_text == "0.0" || canonical_text == "-0.0")
        return true;
    const double value = leading_double(canonical_text);
    if (value == 0 || !std::isfinite(value))
        return false;

    // Cut the value to the single format. Its mantissa is in two's complement and lies in [1, 2) or
    // in [-2, -1), so a negative power of two has the next lower exponent.
    int exponent = std::ilogb(value);
    const double single = std::floor(std::scalbn(value, single_fraction_bits - exponent));
    const double mantissa = std::scalbn(single, -single_fraction_bits);
    if (mantissa == -1)
        --exponent;

    const double in_short_steps = std::scalbn(mantissa, short_fraction_bits);
    return std::abs(exponent) <= max_short_exponent && in_short_steps == std::floor(in_short_steps);
}

} // namespace kavrin::codegen
