// The current line of the source and its tokens. They are scanned only when they are asked for, so
// that the line number does not run ahead over a comment further on in the line.
#pragma once

#include "front/pp/lexer.h"

namespace kavrin::front {

class SourceLine {
public:
    // A directive's tokens are "#", its name, and then its operands.
    static constexpr std::size_t directive_name = 1;
    static constexpr std::size_t first_operand = 2;

    SourceLine(Context& context, LineReader& file);
    SourceLine(const SourceLine&) = delete;
    SourceLine& operator=(const SourceLine&) = delete;

    // Moves on to the next line; false at the end of the file.
    bool read();

    // Lets the next line that is no directive take the place of the END token, for the arguments of
    // a macro; false at the end of the file.
    bool extend();

    // The first token behind this line, which stays unread; END at the end of the file.
    Tok peek_beyond();

    // The last token is END, and so is any beyond it. The reference lasts until the next call.
    const Token& token(std::size_t index, Lexer::Mode mode = Lexer::Mode::reporting) {
        return index < list_.tokens.size() ? list_.tokens[index] : scan_up_to(index, mode);
    }

    void scan_all() { token(max_tokens); }
    void skip_rest() { lexer_.skip_rest(); }

    // The line from that token on, without its newline.
    std::string_view text_from(std::size_t index);

    const TokenList& list() const { return list_; }

private:
    static constexpr std::size_t max_tokens = 1024;

    bool append_line();
    const Token& scan_up_to(std::size_t index, Lexer::Mode mode);

    Context& context_;
    LineReader& file_;
    TokenList list_;
    Lexer lexer_{context_, list_.text, file_};
};

} // namespace kavrin::front
