// The tokens of a command file, or of an option's parameter on the command line.
#pragma once

#include "common/host/command_text.h"
#include "rom/reporter.h"

#include <cstdint>
#include <string_view>

namespace kavrin::rom {

// The codes of grammar.y. Punctuation is its own character.
enum class TokenKind : int {
    end_of_input = 0,
    NAME = 257,
    NUMBER,
    PAGE,
    LENGTH,
    ORIGIN,
    SECTIONS,
    FILL,
    ROMS,
    FILES,
    WIDTH,
    BOOT,
};

struct Token {
    TokenKind kind = TokenKind::end_of_input;
    std::string_view text; // of a NUMBER too, as written
    std::uint32_t value = 0;
    bool fits = true; // of a NUMBER: false when it is too large for 32 bits, and `value` 0
};

class Lexer {
public:
    // Keeps the reporter's line number, if it has one, up to date.
    Lexer(std::string_view text, Reporter& reporter) : text_(text), reporter_(reporter) {}

    Token next_token();
    void skip_rest_of_line();
    std::string line_so_far() const { return text_.line_so_far(); }

    // Inside a directive's braces the attribute names are keywords, and ':' is punctuation.
    void enter_block() { in_block_ = true; }
    void leave_block() { in_block_ = false; }

private:
    bool skip_blanks();
    std::optional<Token> scan_token();
    Token name_or_keyword(std::string_view text) const;

    CommandText text_;
    bool in_block_ = false;
    bool unclosed_comment_reported_ = false;
    Reporter& reporter_;
};

} // namespace kavrin::rom
