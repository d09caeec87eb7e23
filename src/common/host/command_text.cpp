/*
 * Cuts command text into tokens as views, without copying, so the text must outlive the
 * CommandText and what it returns. Only skip_blanks moves on to another line, so no token crosses
 * a line end, and it has to be called before each token is taken.
 */
#include "common/host/command_text.h"

#include "common/host/text.h"

#include <algorithm>

namespace kavrin {
namespace {

constexpr std::string_view blanks = " \t\f";

constexpr int octal = 8;
constexpr int hexadecimal = 16;

// Past the end it gives a NUL, so that looking ahead needs no length check.
constexpr char char_at(std::string_view text, std::size_t index) {
    return index < text.size() ? text[index] : '\0';
}

} // namespace

std::optional<std::uint32_t> Numeral::value() const {
    std::uint64_t value = 0;
    for (const char digit : digits) {
        value = value * base + digit_value(digit);
        // Tested after each digit, so the 64-bit value cannot overflow however many digits follow.
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

Numeral leading_numeral(std::string_view text) {
    Numeral numeral;
    // Without a digit behind it the x is no prefix: 0x alone gives the digit 0 and leaves the x
    // unread.
    if (equals_ignoring_case(text.substr(0, 2), "0x") && is_digit_in(char_at(text, 2), hexadecimal))
        numeral = {.base = hexadecimal, .prefix_length = 2};
    else if (text.starts_with('0') && is_digit_in(char_at(text, 1), octal))
        numeral = {.base = octal, .prefix_length = 1};

    text.remove_prefix(numeral.prefix_length);
    // The base of 1Fh shows only at its end, so hexadecimal digits are taken first. A plain 1F
    // thus keeps its F in base 10.
    numeral.digits = leading_digits(text, hexadecimal);
    if (numeral.base == hexadecimal)
        return numeral;

    const char suffix = to_lower(char_at(text, numeral.digits.size()));
    // A suffix overrules a leading 0: 012h is 18, not 10. A q counts only behind octal digits, so
    // 37q is 31, but 39q is 39 with the q left over.
    numeral.has_suffix =
        suffix == 'h' || (suffix == 'q' && leading_digits(text, octal) == numeral.digits);
    if (numeral.has_suffix)
        numeral.base = suffix == 'h' ? hexadecimal : octal;
    return numeral;
}

bool CommandText::read_line() {
    if (unread_.empty())
        return false;
    rest_ = line_ = take_line(unread_);
    ++line_number_;
    return true;
}

bool CommandText::skip_blanks() {
    std::optional<int> comment_line; // while in a comment, where it opened
    while (!rest_.empty() || read_line()) {
        if (rest_.starts_with(comment_line ? "*/" : "/*")) {
            comment_line = comment_line ? std::nullopt : std::optional(line_number_);
            take(2);
        } else if (!rest_.empty()) {
            if (!comment_line && !is_one_of(rest_.front(), blanks))
                return true;
            take(1);
        }
    }
    if (comment_line)
        unclosed_comment_line_ = comment_line;
    return false;
}

std::string_view CommandText::take(std::size_t count) {
    // A count beyond the line, npos included, takes what is left.
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(taken.size());
    return taken;
}

std::string_view CommandText::take_name(std::string_view marks) {
    const auto is_name_character = [&](std::size_t index) {
        const char c = char_at(rest_, index);
        return is_letter(c) || is_digit(c) || is_one_of(c, marks);
    };
    std::size_t length = 0;
    for (; is_name_character(length); ++length) {
        // A dot is tested only in first place: if `marks` holds both, "a." keeps its dot, while
        // "a:" gives "a".
        if (is_one_of(rest_[length], length == 0 ? "./:" : "/:") && !is_name_character(length + 1))
            break;
    }
    return take(length);
}

std::string_view CommandText::take_quoted_name() {
    take(1);
    // A form feed also ends the name, and is left unread.
    const std::string_view name = take(rest_.find_first_of("\"\f"));
    if (rest_.starts_with('"'))
        take(1);
    return name;
}

std::string CommandText::line_so_far() const {
    // What is left is always the tail of the line, so the difference in size is what has been
    // read.
    std::string text(line_.substr(0, line_.size() - rest_.size()));
    std::ranges::replace_if(
        text, [](char c) { return is_one_of(c, blanks); }, ' ');
    return text;
}

} // namespace kavrin
