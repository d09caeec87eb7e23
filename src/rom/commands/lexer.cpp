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

// Digits from the first that the base does not have are used up, but do not count.
Token scan_number(CommandText& text) {
    Numeral numeral = leading_numeral(text.rest());
    const std::string_view written = text.take(numeral.length());
    numeral.digits = leading_digits(numeral.digits, numeral.base);
    const std::optional<std::uint32_t> value = numeral.value();
    return {.kind = NUMBER, .text = written, .value = value.value_or(0), .fits = value.has_value()};
}

} // namespace

Token Lexer::next_token() {
    while (skip_blanks())
        if (const std::optional<Token> token = scan_token())
            return *token;
    return {};
}

// By tokens, because a comment may begin on this line and end on a later one.
void Lexer::skip_rest_of_line() {
    for (const int line = text_.line_number(); skip_blanks() && text_.line_number() == line;)
        scan_token();
}

// An option's parameter on the command line is no command file, and has no comments to close.
bool Lexer::skip_blanks() {
    const bool found = text_.skip_blanks();
    if (!reporter_.position)
        return found;
    reporter_.position->line = text_.line_number();
    if (!found && !unclosed_comment_reported_) {
        if (const std::optional<int> line = text_.unclosed_comment_line()) {
            reporter_.position->line = *line;
            reporter_.error("unclosed comment");
            reporter_.position->line = text_.line_number();
            unclosed_comment_reported_ = true;
        }
    }
    return found;
}

// Nothing for an illegal character.
std::optional<Token> Lexer::scan_token() {
    const char first = text_.rest().front();
    if (is_digit(first))
        return scan_number(text_);
    if (first == '"')
        return name_or_keyword(text_.take_quoted_name());
    if (const std::string_view name = text_.take_name(in_block_ ? "/._$[]~\\" : "/._$[]~\\:");
        !name.empty())
        return name_or_keyword(name);
    text_.take(1);
    if (is_one_of(first, "(),-:={}"))
        return Token{static_cast<TokenKind>(first)};
    reporter_.error("illegal input character: hex %x", static_cast<unsigned char>(first));
    return std::nullopt;
}

Token Lexer::name_or_keyword(std::string_view text) const {
    const auto* keyword = std::ranges::find(keywords, text, &Keyword::text);
    if (keyword != std::end(keywords) &&
        (in_block_ || keyword->kind == ROMS || keyword->kind == SECTIONS))
        return {keyword->kind};
    return {NAME, text};
}

} // namespace kavrin::rom
