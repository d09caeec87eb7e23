// Cuts a command file into tokens.
#pragma once

#include "common/host/command_text.h"
#include "link/model/reporter.h"
#include "link/model/sources.h"
#include "link/model/statement.h"

#include <optional>
#include <string>
#include <string_view>

namespace kavrin::link {

// The codes that grammar.y declares.
// clang-format off
enum class TokenKind {
    end_of_input = 0, NAME, LONGINT,
    ALIGN = 4, DOT, LEN, MEMORY, ORG, SECTIONS, PHY, MFILL,
    AND, ANDAND, BNOT, COLON, COMMA, DIV, EQ, EQEQ, GE, GT, LBRACE, LE, LPAREN, LSHIFT, LT, MINUS,
    MULT, NE, NOT, OR, OROR, PCT, PLUS, RBRACE, RPAREN, RSHIFT, SEMICOL,
    DIVEQ, MINUSEQ, MULTEQ, PLUSEQ,
    DSECT = 45, NOLOAD, COPY, BLOCK,
    GROUP = 50,
    PAGE = 55, LOAD, RUN, STYPE, UNION, ATTR,
};
// clang-format on

struct Token {
    TokenKind kind = TokenKind::end_of_input;
    std::string_view name;    // NAME; of a LONGINT, the number as written
    std::uint32_t number = 0; // LONGINT
    bool fits = true;         // LONGINT: false past 32 bits, and then `number` is 0
    std::optional<ExprOp> op; // what a binary operator or a compound assignment computes
};

class Lexer {
public:
    Lexer(Source source, Reporter& report)
        : report_(report), text_(source.bytes), position_{source.name} {}

    Token next_token();

    // Moves to the start of the next token; false when there is none.
    bool skip_blanks();
    void drop_rest_of_line();

    // Short words such as `o` and `len` are keywords only inside MEMORY.
    void set_inside_memory(bool inside) { inside_memory_ = inside; }

    // Follows the reading.
    const Position& position() const { return position_; }

    // The current line as far as it has been read.
    std::string line_so_far() const { return text_.line_so_far(); }

private:
    std::optional<Token> scan_token();
    Token name_or_keyword(std::string_view name) const;
    std::optional<Token> scan_operator();

    Reporter& report_;
    CommandText text_;
    Position position_;
    bool inside_memory_ = false;
    bool unclosed_comment_reported_ = false;
};

// The number that a word of the command line begins with, as a LONGINT.
std::optional<Token> scan_option_number(std::string_view word);

} // namespace kavrin::link
