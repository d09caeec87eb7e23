/*
 * Delivers tokens by draining the expander line by line. When it returns END, next_line() executes
 * directives and steps out of finished files until an ordinary line is found. `in_line_` carries
 * this state between calls.
 */
#include "front/pp/preprocessor.h"

namespace kavrin::front {

Preprocessor::Preprocessor(Context& context, std::string_view source, TextOutput* pp_file)
    : context_(context),
      writer_(pp_file ? std::make_optional<PpWriter>(context, *pp_file) : std::nullopt),
      files_(context, source) {}

Lexeme Preprocessor::pp_next_token() {
    while (in_line_ || next_line()) {
        const Lexeme token = expander_.next();
        in_line_ = token.code != Tok::END;
        if (in_line_)
            return token;
    }
    return {};
}

// Finds the next line that is no directive.
bool Preprocessor::next_line() {
    for (;;) {
        while (!line_.read())
            if (!files_.end_of_file())
                return false;
        // Taken before the first token is scanned, because a comment in front of it can move the
        // position to a later line.
        const std::uint32_t number = context_.position.line;
        if (line_.token(0).code == Tok::HASH) {
            directives_.execute_directive();
            continue;
        }
        if (writer_)
            writer_->begin_line(number);
        expander_.begin_line();
        return true;
    }
}

} // namespace kavrin::front
