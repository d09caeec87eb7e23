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

constexpr std::string_view blanks = " \t\f";

constexpr bool is_one_of(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

constexpr char char_at(std::string_view text, std::size_t index) {
    return index < text.size() ? text[index] : '\0';
}

constexpr bool is_name_character(char c) {
    return is_letter(c) || is_digit(c) || is_one_of(c, "/._$[]:\\");
}

// Whether the character at `index` is part of a name. The `doubtful` ones, which are operators
// too, need another name character behind them.
constexpr bool belongs_to_name(std::string_view text, std::size_t index,
                               std::string_view doubtful) {
    const char c = char_at(text, index);
    return is_name_character(c) &&
           (!is_one_of(c, doubtful) || is_name_character(char_at(text, index + 1)));
}

constexpr int octal = 8;
constexpr int decimal = 10;
constexpr int hexadecimal = 16;

constexpr bool is_digit_in(char c, int base) {
    return digit_value(c) >= 0 && digit_value(c) < base;
}

int take_base_prefix(std::string_view& text) {
    if (text.front() != '0')
        return decimal;
    if (to_lower(char_at(text, 1)) == 'x' && is_digit_in(char_at(text, 2), hexadecimal)) {
        text.remove_prefix(2);
        return hexadecimal;
    }
    if (!is_digit_in(char_at(text, 1), octal))
        return decimal;
    text.remove_prefix(1);
    return octal;
}

} // namespace

std::uint32_t scan_number(std::string_view& text) {
    int base = take_base_prefix(text);
    std::size_t length = 0;
    while (is_digit_in(char_at(text, length), hexadecimal))
        ++length;
    const auto digits_in = [run = text.substr(0, length)](int radix) -> std::size_t {
        return std::count_if(run.begin(), run.end(), [&](char c) { return is_digit_in(c, radix); });
    };

    const char suffix = base == hexadecimal ? '\0' : to_lower(char_at(text, length));
    const bool has_suffix = suffix == 'h' || (suffix == 'q' && digits_in(octal) == length);
    if (has_suffix)
        base = suffix == 'h' ? hexadecimal : octal;

    const std::string_view digits = text.substr(0, digits_in(base));
    std::uint32_t value = 0;
    for (const char digit : digits)
        value = value * base + digit_value(digit);
    text.remove_prefix(digits.size() + has_suffix);
    return value;
}

bool Lexer::read_line() {
    if (unread_.empty())
        return false;
    line_ = take_line(unread_);
    rest_ = line_ = line_.substr(0, line_.find('\0'));
    ++position_.line;
    return true;
}

bool Lexer::skip_blanks() {
    bool in_comment = false;
    while (!rest_.empty() || read_line()) {
        if (rest_.starts_with(in_comment ? "*/" : "/*")) {
            in_comment = !in_comment;
            rest_.remove_prefix(2);
        } else if (!rest_.empty()) {
            if (!in_comment && !is_one_of(rest_.front(), blanks))
                return true;
            rest_.remove_prefix(1);
        }
    }
    return false;
}

// Token by token, so that a comment that opens on this line is still a comment.
void Lexer::drop_rest_of_line() {
    const int line = position_.line;
    while (skip_blanks() && position_.line == line)
        scan_token();
}

std::string Lexer::line_so_far() const {
    std::string text(line_.substr(0, line_.size() - rest_.size()));
    std::replace_if(
        text.begin(), text.end(), [](char c) { return is_one_of(c, blanks); }, ' ');
    return text;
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
    const char first = rest_.front();
    if (is_digit(first))
        return Token{.kind = LONGINT, .number = scan_number(rest_)};
    if (first == '"')
        return scan_quoted_name();
    if (belongs_to_name(rest_, 0, "./:"))
        return scan_name();
    if (const std::optional<Token> token = scan_operator())
        return token;
    report_.error(position_, "illegal input character: hex %x",
                  static_cast<std::uint16_t>(static_cast<signed char>(first)));
    rest_.remove_prefix(1);
    return std::nullopt;
}

Token Lexer::scan_name() {
    std::size_t length = 1;
    while (belongs_to_name(rest_, length, "/:"))
        ++length;
    const std::string_view name = rest_.substr(0, length);
    rest_.remove_prefix(length);

    for (const Keyword& keyword : keywords) {
        if (keyword.word == name && (inside_memory_ || !keyword.memory_only))
            return {keyword.kind};
    }
    return {NAME, name};
}

Token Lexer::scan_quoted_name() {
    rest_.remove_prefix(1);
    const std::string_view name = rest_.substr(0, rest_.find_first_of("\"\f"));
    rest_.remove_prefix(name.size());
    if (rest_.starts_with('"'))
        rest_.remove_prefix(1);
    return {NAME, name};
}

std::optional<Token> Lexer::scan_operator() {
    for (const Operator& row : operators) {
        if (rest_.starts_with(row.text)) {
            rest_.remove_prefix(row.text.size());
            return Token{.kind = row.kind, .op = row.op};
        }
    }
    return std::nullopt;
}

} // namespace kavrin::link
