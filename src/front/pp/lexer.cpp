#include "front/pp/lexer.h"

#include "common/host/text.h"
#include "front/pp/literals.h"

#include <algorithm>

namespace kavrin::front {
namespace {

constexpr bool is_quote(char c) {
    return c == '"' || c == '\'';
}

constexpr bool is_graphic(char c) {
    return c > ' ' && c <= '~';
}

} // namespace

Token Lexer::scan_token(Mode mode) {
    mode_ = mode;
    skip_space();
    Token token{.offset = static_cast<std::uint32_t>(state.position),
                .lead = static_cast<std::uint32_t>(state.position - state.last_token_end)};
    if (state.position == text_.size())
        return token;

    const char first = peek();
    if (is_quote(first) || (first == 'L' && is_quote(peek(1))))
        scan_quoted(token);
    else if (is_digit(first) || (first == '.' && is_digit(peek(1))))
        scan_number(token);
    else if (is_word_character(first))
        scan_identifier(token);
    else
        token.code = scan_punctuator();
    token.length = static_cast<std::uint32_t>(state.position - token.offset);
    state.last_token_end = state.position;
    return token;
}

void Lexer::skip_rest() {
    if (text_.find("/*", state.position) == text_.npos)
        state.position = text_.size();
    while (scan_token(Mode::quiet).code != Tok::END) {
    }
}

// The NUL behind a std::string ends every token, and nothing looks beyond it. A NUL within the
// line is only an illegal character, which no token holds outside quotes.
char Lexer::peek(std::size_t ahead) const {
    return text_[state.position + ahead];
}

bool Lexer::take(char wanted) {
    const bool found = peek() == wanted;
    state.position += found ? 1 : 0;
    return found;
}

std::string_view Lexer::text_from(const Token& token) const {
    return {text_.data() + token.offset, state.position - token.offset};
}

void Lexer::skip_space() {
    for (; state.position < text_.size(); ++state.position) {
        const char c = peek();
        if (is_space(c))
            continue;
        if (c == '/' && peek(1) == '*')
            fold_comment();
        else if (is_graphic(c))
            return;
        else if (is_reporting())
            context_.diagnostics.report(msg::illegal_character, static_cast<unsigned char>(c));
    }
}

void Lexer::fold_comment() {
    const std::size_t end = text_.find("*/", state.position + 2);
    text_.replace(state.position, end == text_.npos ? end : end + 2 - state.position, " ");
    if (end == text_.npos)
        join_line_behind_comment();
}

void Lexer::join_line_behind_comment() {
    const std::uint32_t first_line = context_.position.line;
    std::size_t end = text_.npos;
    while (end == text_.npos) {
        comment_line_.clear();
        if (!file_.read_line(comment_line_, context_.position.line)) {
            if (is_reporting())
                context_.diagnostics.report(msg::unclosed_comment, first_line);
            text_ += '\n';
            return;
        }
        end = comment_line_.find("*/");
    }

    text_.append(comment_line_, end + 2);
    if (text_.size() - state.line_start > max_line_length) {
        if (is_reporting())
            context_.diagnostics.report(msg::line_too_long);
        text_.resize(std::max(state.line_start + max_line_length - 1, state.position + 1));
        text_ += '\n';
    }
}

void Lexer::scan_identifier(Token& token) {
    while (is_word_character(peek()))
        ++state.position;
    token.code = Tok::NAME;
    token.name = context_.names.intern(text_from(token));
}

void Lexer::scan_number(Token& token) {
    for (char c = peek(); is_word_character(c) || c == '.'; c = peek()) {
        const bool has_sign = to_lower(c) == 'e' && (peek(1) == '+' || peek(1) == '-');
        state.position += has_sign ? 2 : 1;
    }
    const Number number = classify_number(text_from(token));
    if (number.overflowed && is_reporting() && !context_.options.preprocess_only)
        context_.diagnostics.report(msg::integer_too_big);
    token.code = number.code;
    token.value = number.value;
}

void Lexer::scan_quoted(Token& token) {
    const auto at_line_end = [&] { return state.position == text_.size() || peek() == '\n'; };
    const bool is_wide = take('L');
    const char quote = text_[state.position++];
    while (peek() != quote && !at_line_end())
        if (!take('\\') || !at_line_end())
            ++state.position;
    if (!take(quote) && is_reporting())
        context_.diagnostics.report(msg::unclosed_literal);

    token.code = quote == '"' ? Tok::SCON : is_wide ? Tok::WCON : Tok::CCON;
    if (token.code != Tok::SCON && is_reporting())
        token.value = character_value(text_from(token), context_);
}

Tok Lexer::scan_punctuator() {
    using enum Tok;
    const auto or_assignment = [&](Tok plain, Tok assigning) {
        return take('=') ? assigning : plain;
    };

    switch (const char first = text_[state.position++]) {
    case '+': return take('+') ? INCR : or_assignment(PLUS, PLUSEQ);
    case '-': return take('-') ? DECR : take('>') ? STREF : or_assignment(MINUS, MINUSEQ);
    case '*': return or_assignment(MULT, MULTEQ);
    case '/': return or_assignment(DIV, DIVEQ);
    case '%': return or_assignment(MOD, MODEQ);
    case '&': return take('&') ? ANDAND : or_assignment(AND, ANDEQ);
    case '|': return take('|') ? OROR : or_assignment(OR, OREQ);
    case '^': return or_assignment(XOR, XOREQ);
    case '>': return take('>') ? or_assignment(RS, RSEQ) : or_assignment(GT, GE);
    case '<': return take('<') ? or_assignment(LS, LSEQ) : or_assignment(LT, LE);
    case '=': return or_assignment(EQ, EQEQ);
    case '!': return or_assignment(EXCLAIM, NE);
    case '#': return take('#') ? PASTE : HASH;
    case '.':
        if (peek() != '.' || peek(1) != '.')
            return DOT;
        state.position += 2;
        return ELLIPSIS;
    default: return static_cast<Tok>(first);
    }
}

} // namespace kavrin::front
