#include "rom/commands/lexer.h"

#include "common/host/text.h"

#include <algorithm>

namespace kavrin::rom {
namespace {

using enum TokenKind;

struct Keyword {
    std::string_view text;
    TokenKind kind;
};

constexpr Keyword keywords[] = {
    {"ROMS", ROMS},   {"SECTIONS", SECTIONS}, {"BOOT", BOOT},     {"boot", BOOT},
    {"FILES", FILES}, {"files", FILES},       {"FILL", FILL},     {"fill", FILL},
    {"f", FILL},      {"LENGTH", LENGTH},     {"length", LENGTH}, {"len", LENGTH},
    {"l", LENGTH},    {"ORIGIN", ORIGIN},     {"origin", ORIGIN}, {"org", ORIGIN},
    {"o", ORIGIN},    {"PAGE", PAGE},         {"page", PAGE},     {"WIDTH", WIDTH},
    {"width", WIDTH}, {"w", WIDTH},
};

bool is_one_of(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

bool is_digit_of(char c, int base) {
    return digit_value(c) >= 0 && digit_value(c) < base;
}

} // namespace

Token Lexer::next_token() {
    while (skip_blanks())
        if (const std::optional<Token> token = scan())
            return *token;
    return {};
}

// By tokens, because a comment may begin on this line and end on a later one.
void Lexer::skip_rest_of_line() {
    for (const int line = line_number_; skip_blanks() && line_number_ == line;)
        scan();
}

char Lexer::peek(std::size_t ahead) const {
    return column_ + ahead < line_.size() ? line_[column_ + ahead] : '\0';
}

bool Lexer::is_name_character(char c) const {
    return is_letter(c) || is_digit(c) || is_one_of(c, "/._$[]~\\") || (c == ':' && !in_block_);
}

bool Lexer::read_line() {
    if (rest_.empty())
        return false;
    line_ = take_line(rest_);
    column_ = 0;
    ++line_number_;
    if (reporter_.position)
        reporter_.position->line = line_number_;
    return true;
}

// False at the end of the input.
bool Lexer::skip_blanks() {
    for (;;) {
        if (column_ == line_.size()) {
            if (!read_line())
                return false;
        } else if (peek() == '/' && peek(1) == '*') {
            skip_comment();
        } else if (is_one_of(peek(), " \t\f")) {
            ++column_;
        } else {
            return true;
        }
    }
}

void Lexer::skip_comment() {
    std::size_t end = line_.find("*/", column_ + 2);
    while (end == std::string_view::npos && read_line())
        end = line_.find("*/");
    column_ = end == std::string_view::npos ? line_.size() : end + 2;
}

// Nothing for an illegal character.
std::optional<Token> Lexer::scan() {
    const char c = peek();
    if (is_digit(c))
        return scan_number();
    if (c == '"')
        return scan_quoted_name();
    if (is_name_character(c) && (!is_one_of(c, "./:") || is_name_character(peek(1))))
        return scan_name();
    ++column_;
    if (is_one_of(c, "(),-:={}"))
        return Token{static_cast<TokenKind>(c)};
    reporter_.error("illegal input character: hex %x", static_cast<unsigned char>(c));
    return std::nullopt;
}

// 0x1F, 1Fh, 017, 17q, 15
Token Lexer::scan_number() {
    int base = 10;
    if (peek() == '0' && to_lower(peek(1)) == 'x' && is_digit_of(peek(2), 16)) {
        base = 16;
        column_ += 2;
    } else if (peek() == '0' && is_digit_of(peek(1), 8)) {
        base = 8;
    }

    const std::size_t start = column_;
    while (is_digit_of(peek(), 16))
        ++column_;
    const std::string_view digits = line_.substr(start, column_ - start);
    const bool is_octal = std::ranges::all_of(digits, [](char c) { return is_digit_of(c, 8); });
    if (const char suffix = to_lower(peek());
        base != 16 && (suffix == 'h' || (suffix == 'q' && is_octal))) {
        base = suffix == 'h' ? 16 : 8;
        ++column_;
    }

    Token token{NUMBER};
    for (std::size_t i = 0; i < digits.size() && is_digit_of(digits[i], base); ++i)
        token.value = token.value * base + digit_value(digits[i]);
    return token;
}

Token Lexer::scan_name() {
    const std::size_t start = column_;
    while (is_name_character(peek()) && (!is_one_of(peek(), ":/") || is_name_character(peek(1))))
        ++column_;
    return name_or_keyword(line_.substr(start, column_ - start));
}

Token Lexer::scan_quoted_name() {
    const std::size_t start = ++column_;
    while (peek() != '\0' && !is_one_of(peek(), "\"\f"))
        ++column_;
    const std::string_view text = line_.substr(start, column_ - start);
    if (peek() == '"')
        ++column_;
    return name_or_keyword(text);
}

Token Lexer::name_or_keyword(std::string_view text) const {
    const auto* keyword = std::ranges::find(keywords, text, &Keyword::text);
    if (keyword != std::end(keywords) &&
        (in_block_ || keyword->kind == ROMS || keyword->kind == SECTIONS))
        return {keyword->kind};
    return {NAME, text};
}

} // namespace kavrin::rom
