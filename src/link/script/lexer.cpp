#include "link/script/lexer.h"

#include "common/host/text.h"

#include <algorithm>

namespace kavrin::link {
namespace {

using enum TokenKind;

struct Keyword {
    std::string_view word;
    TokenKind kind;
    bool memory_only = false;
};

// clang-format off
constexpr Keyword keywords[] = {
    {"MEMORY", MEMORY}, {"SECTIONS", SECTIONS}, {"GROUP", GROUP}, {"UNION", UNION},
    {"COPY", COPY}, {"DSECT", DSECT}, {"NOLOAD", NOLOAD},
    {"ALIGN", ALIGN}, {"align", ALIGN},
    {"ATTR", ATTR},   {"attr", ATTR},
    {"BLOCK", BLOCK}, {"block", BLOCK},
    {"FILL", MFILL},  {"fill", MFILL}, {"f", MFILL, true},
    {"LOAD", LOAD},   {"load", LOAD},
    {"PAGE", PAGE},   {"page", PAGE},
    {"PHY", PHY},     {"phy", PHY},
    {"RUN", RUN},     {"run", RUN},
    {"TYPE", STYPE},  {"type", STYPE},
    {"LENGTH", LEN, true}, {"length", LEN, true}, {"len", LEN, true}, {"l", LEN, true},
    {"ORIGIN", ORG, true}, {"origin", ORG, true}, {"org", ORG, true}, {"o", ORG, true},
};
// clang-format on

struct Operator {
    std::string_view text;
    TokenKind kind;
    std::optional<ExprOp> op;
};

// The longer spellings come first.
constexpr Operator operators[] = {
    {"==", EQEQ, ExprOp::equal},
    {"!=", NE, ExprOp::not_equal},
    {"<=", LE, ExprOp::less_equal},
    {">=", GE, ExprOp::greater_equal},
    {"<<", LSHIFT, ExprOp::shift_left},
    {">>", RSHIFT, ExprOp::shift_right},
    {"&&", ANDAND, ExprOp::logical_and},
    {"||", OROR, ExprOp::logical_or},
    {"+=", PLUSEQ, ExprOp::add},
    {"-=", MINUSEQ, ExprOp::subtract},
    {"*=", MULTEQ, ExprOp::multiply},
    {"/=", DIVEQ, ExprOp::divide},
    {"+", PLUS, ExprOp::add},
    {"-", MINUS, ExprOp::subtract},
    {"*", MULT, ExprOp::multiply},
    {"/", DIV, ExprOp::divide},
    {"%", PCT, ExprOp::remainder},
    {"&", AND, ExprOp::bit_and},
    {"|", OR, ExprOp::bit_or},
    {"<", LT, ExprOp::less},
    {">", GT, ExprOp::greater},
    {"=", EQ},
    {"!", NOT},
    {"~", BNOT},
    {"(", LPAREN},
    {")", RPAREN},
    {"{", LBRACE},
    {"}", RBRACE},
    {",", COMMA},
    {";", SEMICOL},
    {":", COLON},
    {".", DOT},
};

constexpr std::string_view name_marks = "/._$[]:\\";

// Digits that the base does not have are left for the next token.
Token scan_number(CommandText& text) {
    Numeral numeral = leading_numeral(text.rest());
    const auto is_digit_of_base = [&](char c) { return is_digit_in(c, numeral.base); };
    numeral.digits =
        numeral.digits.substr(0, std::ranges::count_if(numeral.digits, is_digit_of_base));
    const std::optional<std::uint32_t> value = numeral.value();
    return {.kind = LONGINT,
            .name = text.take(numeral.length()),
            .number = value.value_or(0),
            .fits = value.has_value()};
}

} // namespace

std::optional<Token> scan_option_number(std::string_view word) {
    if (word.empty() || !is_digit(word.front()))
        return std::nullopt;
    CommandText text(word);
    text.skip_blanks();
    return scan_number(text);
}

bool Lexer::skip_blanks() {
    const bool found = text_.skip_blanks();
    position_.line = text_.line_number();
    if (!found && !unclosed_comment_reported_) {
        if (const std::optional<int> line = text_.unclosed_comment_line()) {
            report_.error(Position{position_.file, *line}, "unclosed comment");
            unclosed_comment_reported_ = true;
        }
    }
    return found;
}

// Token by token, so that a comment that opens on this line is still a comment.
void Lexer::drop_rest_of_line() {
    const int line = position_.line;
    while (skip_blanks() && position_.line == line)
        scan_token();
}

Token Lexer::next_token() {
    while (skip_blanks()) {
        if (const std::optional<Token> token = scan_token())
            return *token;
    }
    return {};
}

// Nothing for an illegal character.
std::optional<Token> Lexer::scan_token() {
    const char first = text_.rest().front();
    if (is_digit(first))
        return scan_number(text_);
    if (first == '"')
        return Token{NAME, text_.take_quoted_name()};
    if (const std::string_view name = text_.take_name(name_marks); !name.empty())
        return name_or_keyword(name);
    if (const std::optional<Token> token = scan_operator())
        return token;
    report_.error(position_, "illegal input character: hex %x",
                  static_cast<std::uint16_t>(static_cast<signed char>(first)));
    text_.take(1);
    return std::nullopt;
}

Token Lexer::name_or_keyword(std::string_view name) const {
    for (const Keyword& keyword : keywords) {
        if (keyword.word == name && (inside_memory_ || !keyword.memory_only))
            return {keyword.kind};
    }
    return {NAME, name};
}

std::optional<Token> Lexer::scan_operator() {
    for (const Operator& row : operators) {
        if (text_.rest().starts_with(row.text)) {
            text_.take(row.text.size());
            return Token{.kind = row.kind, .op = row.op};
        }
    }
    return std::nullopt;
}

} // namespace kavrin::link
