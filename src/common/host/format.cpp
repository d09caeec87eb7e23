#include "common/host/format.h"

#include "common/host/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace kavrin {
namespace {

using Kind = FormatArgument::Kind;
using Digits = std::array<char, 24>; // of any integer in any base

std::int64_t signed_value(const FormatArgument& argument) {
    return argument.is_wide ? argument.integer : static_cast<std::int32_t>(argument.integer);
}

struct Conversion {
    bool left_aligned = false;
    bool zero_padded = false;
    bool with_base = false;
    std::string_view positive_sign;
    std::size_t width = 0;
    std::optional<std::size_t> precision;
    char letter = '\0';
};

class Formatter {
public:
    Formatter(std::string& out, std::string_view format, std::span<const FormatArgument> arguments)
        : out_(out), rest_(format), arguments_(arguments) {}

    void run() {
        while (!rest_.empty()) {
            if (!accept('%'))
                out_ += take_char();
            else if (!put_plain())
                put(read_conversion());
        }
    }

private:
    bool accept(char c) {
        const bool found = rest_.starts_with(c);
        rest_.remove_prefix(found ? 1 : 0);
        return found;
    }

    char take_char() {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }

    const FormatArgument* next_argument(Kind kind) {
        if (arguments_.empty())
            return nullptr;
        const FormatArgument& argument = arguments_.front();
        arguments_ = arguments_.subspan(1);
        return argument.kind == kind ? &argument : nullptr;
    }

    std::int64_t read_number() {
        if (accept('*')) {
            const FormatArgument* argument = next_argument(Kind::integer);
            return argument ? argument->integer : 0;
        }
        std::int64_t number = 0;
        for (; !rest_.empty() && is_digit(rest_.front()); rest_.remove_prefix(1))
            number = number * 10 + (rest_.front() - '0');
        return number;
    }

    void read_flags(Conversion& conversion) {
        for (;;) {
            if (accept('-'))
                conversion.left_aligned = true;
            else if (accept('0'))
                conversion.zero_padded = true;
            else if (accept('#'))
                conversion.with_base = true;
            else if (accept('+'))
                conversion.positive_sign = "+";
            else if (accept(' '))
                conversion.positive_sign = " ";
            else
                return;
        }
    }

    Conversion read_conversion() {
        Conversion conversion;
        read_flags(conversion);
        const std::int64_t width = read_number();
        conversion.left_aligned |= width < 0;
        conversion.width = std::abs(width);
        if (accept('.'))
            if (const std::int64_t precision = read_number(); precision >= 0)
                conversion.precision = precision;
        rest_.remove_prefix(std::min(rest_.find_first_not_of("hlz"), rest_.size()));
        if (!rest_.empty())
            conversion.letter = take_char();
        return conversion;
    }

    // A short cut for a bare %s or %d, which most conversions are.
    bool put_plain() {
        if (accept('s')) {
            if (const FormatArgument* argument = next_argument(Kind::text))
                out_ += argument->text;
            return true;
        }
        if (accept('d')) {
            if (const FormatArgument* argument = next_argument(Kind::integer)) {
                Digits buffer;
                const char* end =
                    std::to_chars(buffer.begin(), buffer.end(), signed_value(*argument)).ptr;
                out_ += std::string_view(buffer.begin(), end);
            }
            return true;
        }
        return false;
    }

    void put(const Conversion& conversion) {
        switch (conversion.letter) {
        case '%': out_ += '%'; break;
        case 's':
            if (const FormatArgument* argument = next_argument(Kind::text))
                put_padded(conversion, "", 0,
                           argument->text.substr(0, conversion.precision.value_or(SIZE_MAX)));
            break;
        case 'c':
            if (const FormatArgument* argument = next_argument(Kind::integer)) {
                const auto character = static_cast<char>(argument->integer);
                put_padded(conversion, "", 0, {&character, 1});
            }
            break;
        case 'e':
        case 'f':
        case 'g':
            if (const FormatArgument* argument = next_argument(Kind::floating))
                put_floating(conversion, argument->floating);
            break;
        default:
            if (const FormatArgument* argument = next_argument(Kind::integer))
                put_integer(conversion, *argument);
        }
    }

    void put_integer(const Conversion& conversion, const FormatArgument& argument) {
        const char letter = conversion.letter;
        const int base = letter == 'o' ? 8 : to_lower(letter) == 'x' ? 16 : 10;
        std::uint64_t magnitude =
            argument.is_wide ? argument.integer : argument.integer & UINT32_MAX;
        std::string_view prefix;
        if (letter == 'd' || letter == 'i') {
            const std::int64_t value = signed_value(argument);
            magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
            prefix = value < 0 ? "-" : conversion.positive_sign;
        } else if (conversion.with_base && magnitude != 0 && base != 10) {
            prefix = letter == 'o' ? "0" : letter == 'x' ? "0x" : "0X";
        }

        Digits buffer;
        char* end = std::to_chars(buffer.begin(), buffer.end(), magnitude, base).ptr;
        if (letter == 'X')
            std::transform(buffer.begin(), end, buffer.begin(), [](char c) { return to_upper(c); });
        const std::string_view digits(buffer.begin(), end);
        const std::size_t least = conversion.precision.value_or(0);
        put_padded(conversion, prefix, least - std::min(least, digits.size()), digits);
    }

    void put_floating(const Conversion& conversion, double value) {
        constexpr std::size_t longest_integer_part = 320;
        const std::size_t precision = conversion.precision.value_or(6);
        const auto style = conversion.letter == 'e'   ? std::chars_format::scientific
                           : conversion.letter == 'f' ? std::chars_format::fixed
                                                      : std::chars_format::general;
        std::string buffer(longest_integer_part + precision, '\0');
        char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                  style, static_cast<int>(precision))
                        .ptr;
        put_padded(conversion, std::signbit(value) ? "-" : conversion.positive_sign, 0,
                   {buffer.data(), end});
    }

    void put_padded(const Conversion& conversion, std::string_view prefix, std::size_t zeros,
                    std::string_view body) {
        const std::size_t length = prefix.size() + zeros + body.size();
        std::size_t blanks = conversion.width - std::min(conversion.width, length);
        if (conversion.zero_padded && !conversion.left_aligned)
            zeros += std::exchange(blanks, 0);
        if (blanks != 0 && !conversion.left_aligned)
            out_.append(blanks, ' ');
        if (zeros != 0 || !prefix.empty())
            out_.append(prefix).append(zeros, '0');
        out_ += body;
        if (blanks != 0 && conversion.left_aligned)
            out_.append(blanks, ' ');
    }

    std::string& out_;
    std::string_view rest_;
    std::span<const FormatArgument> arguments_;
};

} // namespace

void append_formatted(std::string& out, std::string_view format,
                      std::span<const FormatArgument> arguments) {
    Formatter(out, format, arguments).run();
}

} // namespace kavrin
