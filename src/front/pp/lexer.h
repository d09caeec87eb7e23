// Cuts a line into tokens, one at a time. A comment is replaced by a blank in the line itself; one
// that runs on draws further lines from the file, and what follows its end joins this line.
#pragma once

#include "front/base/context.h"
#include "front/pp/line_reader.h"
#include "front/pp/token.h"

#include <cstddef>
#include <string>

namespace kavrin::front {

class Lexer {
public:
    // Text that is skipped or only looked at must not give diagnostics.
    enum class Mode : std::uint8_t { reporting, quiet };

    // A place to come back to.
    struct State {
        std::size_t position = 0;
        std::size_t line_start = 0; // the text holds several lines while a macro's arguments last
        std::size_t last_token_end = 0;
    };

    Lexer(Context& context, std::string& text, LineReader& file)
        : context_(context), text_(text), file_(file) {}

    // END at the end of the text, and again on every further call.
    Token scan_token(Mode mode = Mode::reporting);

    // Passes over the rest of the line, and over a comment that begins there.
    void skip_rest();

    State state;

private:
    char peek(std::size_t ahead = 0) const;
    bool take(char wanted);
    bool is_reporting() const { return mode_ == Mode::reporting; }

    void skip_space();
    void fold_comment();
    void join_line_behind_comment();
    void scan_identifier(Token& token);
    void scan_number(Token& token);
    void scan_quoted(Token& token);
    Tok scan_punctuator();
    std::string_view text_from(const Token& token) const;

    Context& context_;
    std::string& text_;
    LineReader& file_;
    Mode mode_ = Mode::reporting;
    std::string comment_line_;
};

} // namespace kavrin::front
