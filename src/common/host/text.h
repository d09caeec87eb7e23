// Characters and strings in plain ASCII, whatever the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}
constexpr bool is_letter(char c) {
    return is_upper(c) || is_lower(c);
}
constexpr bool is_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool is_one_of(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}
constexpr char to_lower(char c) {
    return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char to_upper(char c) {
    return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of a hexadecimal digit, or -1.
constexpr int digit_value(char c) {
    const char lower = to_lower(c);
    return is_digit(c) ? c - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

constexpr bool is_digit_in(char c, int base) {
    return digit_value(c) >= 0 && digit_value(c) < base;
}

// The longest beginning of `text` whose characters all pass `test`.
template <class Test>
constexpr std::string_view leading_run(std::string_view text, Test test) {
    std::size_t length = 0;
    while (length < text.size() && test(text[length]))
        ++length;
    return {text.data(), length};
}

// Without the white space at that end.
constexpr std::string_view trim_front(std::string_view text) {
    return text.substr(leading_run(text, is_space).size());
}
constexpr std::string_view trim_back(std::string_view text) {
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);

// The non-empty pieces between any of the separators.
std::vector<std::string_view> split(std::string_view text, std::string_view separators);

// The pieces one after another, with `separator` between each two.
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

// Takes the first line off `text` and returns it without its LF or CR LF.
std::string_view take_line(std::string_view& text);

// The digits of that base with which `text` begins.
std::string_view leading_digits(std::string_view text, int base);

// The signed decimal number that `text` begins with, held to the range of 32 bits; 0 when there is
// none.
std::int32_t leading_integer(std::string_view text);

// The floating number that `text` begins with; 0 when there is none, infinite when it is too large.
double leading_double(std::string_view text);

// Lets a container of std::string be searched with a view:
//     std::unordered_map<std::string, T, StringHash, std::equal_to<>>
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>()(text);
    }
};

} // namespace kavrin
