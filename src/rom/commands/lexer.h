// The tokens of a command file, or of an option's parameter on the command line.
#pragma once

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
    std::string_view text;
    std::uint32_t value = 0;
};

class Lexer {
public:
    // Keeps the reporter's line number, if it has one, up to date.
    Lexer(std::string_view text, Reporter& reporter) : rest_(text), reporter_(reporter) {}

    Token next_token();
    void skip_rest_of_line();
    std::string_view line_so_far() const { return line_.substr(0, column_); }

    // Inside a directive's braces the attribute names are keywords, and ':' is punctuation.
    void enter_block() { in_block_ = true; }
    void leave_block() { in_block_ = false; }

private:
    char peek(std::size_t ahead = 0) const;
    bool is_name_character(char c) const;
    bool read_line();
    bool skip_blanks();
    void skip_comment();
    std::optional<Token> scan();
    Token scan_number();
    Token scan_name();
    Token scan_quoted_name();
    Token name_or_keyword(std::string_view text) const;

    std::string_view rest_;
    std::string_view line_;
    std::size_t column_ = 0;
    int line_number_ = 0;
    bool in_block_ = false;
    Reporter& reporter_;
};

} // namespace kavrin::rom
