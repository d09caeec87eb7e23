#include "front/pp/literals.h"

#include "common/host/text.h"

#include <limits>

namespace kavrin::front {
namespace {

constexpr int octal = 8;
constexpr int decimal = 10;
constexpr int hexadecimal = 16;

// Takes a letter of either case, or another character, off the front of `text`.
bool take(std::string_view& text, char wanted) {
    const bool found = !text.empty() && to_lower(text.front()) == wanted;
    text.remove_prefix(found ? 1 : 0);
    return found;
}

struct Digits {
    std::size_t count = 0;
    std::uint32_t value = 0;
    bool overflowed = false;
};

Digits take_digits(std::string_view& text, int radix, std::size_t most = std::string_view::npos) {
    Digits digits;
    for (; !text.empty() && digits.count < most; text.remove_prefix(1), ++digits.count) {
        const int digit = digit_value(text.front());
        if (digit < 0 || digit >= radix)
            break;
        const std::uint64_t exact = std::uint64_t{digits.value} * radix + digit;
        digits.value = static_cast<std::uint32_t>(exact);
        digits.overflowed |= digits.value != exact;
    }
    return digits;
}

Tok classify_floating(std::string_view text) {
    take_digits(text, decimal);
    if (take(text, '.'))
        take_digits(text, decimal);
    if (take(text, 'e')) {
        if (!take(text, '+'))
            take(text, '-');
        if (take_digits(text, decimal).count == 0)
            return Tok::PPNUM;
    }
    const Tok code = take(text, 'f') ? Tok::FCON : take(text, 'l') ? Tok::LDCON : Tok::DCON;
    return text.empty() ? code : Tok::PPNUM;
}

Number classify_integer(std::string_view text, int radix) {
    const Digits digits = take_digits(text, radix);
    bool is_long = take(text, 'l');
    const bool is_unsigned = take(text, 'u');
    is_long = is_long || take(text, 'l');

    Tok code = is_long ? Tok::LCON : Tok::ICON;
    if (digits.count == 0 || !text.empty())
        code = Tok::PPNUM;
    else if (is_unsigned)
        code = is_long ? Tok::ULCON : Tok::UCON;
    else if (digits.value > std::numeric_limits<std::int32_t>::max())
        code = is_long || radix == decimal ? Tok::ULCON : Tok::UCON;
    return {code, digits.value, digits.overflowed};
}

// `text` begins behind the backslash, and is not empty.
std::uint32_t take_escape(std::string_view& text, Context& context) {
    constexpr std::string_view letters = "abfnrtv?\\\"'";
    constexpr std::string_view meanings = "\a\b\f\n\r\t\v?\\\"'";
    constexpr std::size_t most_octal_digits = 3;

    if (const Digits digits = take_digits(text, octal, most_octal_digits); digits.count > 0)
        return digits.value;
    const char letter = text.front();
    text.remove_prefix(1);
    if (const std::size_t which = letters.find(letter); which != letters.npos)
        return meanings[which];
    if (letter == 'x') {
        const Digits digits = take_digits(text, hexadecimal);
        if (digits.overflowed)
            context.diagnostics.report(msg::escape_overflow);
        if (digits.count > 0)
            return digits.value;
    }
    if (!context.options.kr_mode && !context.options.preprocess_only)
        context.diagnostics.report(msg::undefined_escape, letter);
    return static_cast<unsigned char>(letter);
}

void for_each_character(std::string_view literal, Context& context, auto visit) {
    take(literal, 'l');
    const char quote = literal.front();
    literal.remove_prefix(1);
    while (!literal.empty() && literal.front() != quote) {
        const char c = literal.front();
        literal.remove_prefix(1);
        const bool is_escape = c == '\\' && !literal.empty();
        visit(is_escape ? take_escape(literal, context) : static_cast<unsigned char>(c));
    }
}

} // namespace

Number classify_number(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X"))
        return classify_integer(text.substr(2), hexadecimal);
    for (const char c : text)
        if (c == '.' || to_lower(c) == 'e')
            return {classify_floating(text)};
    return classify_integer(text, text.starts_with('0') ? octal : decimal);
}

std::uint32_t character_value(std::string_view literal, Context& context) {
    std::uint32_t last = 0;
    for_each_character(literal, context, [&](std::uint32_t value) { last = value; });
    return last;
}

void append_string_bytes(std::string& out, std::string_view literal, Context& context) {
    for_each_character(literal, context,
                       [&](std::uint32_t value) { out += static_cast<char>(value); });
}

} // namespace kavrin::front
