/*
 * Holds one logical line as text and tokens, and scans only as far as a caller asks. read() starts
 * afresh, while extend() appends further lines to the same text so that earlier tokens keep their
 * offsets. peek_beyond() looks ahead without changing either.
 */
#include "front/pp/source_line.h"

#include <algorithm>

namespace kavrin::front {

SourceLine::SourceLine(Context& context, LineReader& file) : context_(context), file_(file) {
    list_.text.reserve(max_line_length + 1);
    // scan_up_to() stores at most this many tokens, END included, so the vector never reallocates.
    list_.tokens.reserve(max_tokens + 1);
    context.memory.add(MemoryTag::line_buffer, max_line_length + 1);
    context.memory.add(MemoryTag::token_buffer, (max_tokens + 1) * sizeof(Token));
}

bool SourceLine::read() {
    list_.text.clear();
    list_.tokens.clear();
    lexer_.state = {};
    return append_line();
}

// The END of the line must have been scanned, since the last token is dropped. After false it is
// missing until token() scans again.
bool SourceLine::extend() {
    list_.tokens.pop_back();
    const std::size_t first = list_.tokens.size();
    while (append_line()) {
        // Saved before the first token is scanned, so that a directive can be undone: text, tokens
        // and lexer all return to this point, and the next line is tried.
        const Lexer::State start = lexer_.state;
        if (token(first).code != Tok::HASH)
            return true;
        context_.diagnostics.report(msg::directive_in_invocation);
        skip_rest();
        list_.tokens.resize(first);
        list_.text.resize(start.position);
        lexer_.state = start;
    }
    return false;
}

Tok SourceLine::peek_beyond() {
    const std::uint32_t line_number = context_.position.line;
    // Reading from a copy leaves the file where it is. The line number is shared, however, and is
    // put back at the end. The quiet mode avoids messages for text that will be scanned again.
    LineReader ahead = file_;
    std::string text;
    Tok code = Tok::END;
    while (code == Tok::END && ahead.read_line(text, context_.position.line)) {
        text.resize(std::min(text.size(), max_line_length));
        code = Lexer(context_, text, ahead).scan_token(Lexer::Mode::quiet).code;
        text.clear();
    }
    context_.position.line = line_number;
    return code;
}

std::string_view SourceLine::text_from(std::size_t index) {
    // Must come before the view is made, because scanning the token may add to the text.
    const std::size_t offset = token(index).offset;
    const std::string_view rest = std::string_view(list_.text).substr(offset);
    return rest.substr(0, rest.find('\n'));
}

// A line that is too long ends its file.
bool SourceLine::append_line() {
    const std::size_t start = list_.text.size();
    lexer_.state.line_start = start;
    if (!file_.read_line(list_.text, context_.position.line))
        return false;
    // Only the part just added is measured, so a macro call may span many lines that are each
    // within the limit.
    if (list_.text.size() - start <= max_line_length)
        return true;
    list_.text.resize(start);
    file_.drop_rest();
    context_.diagnostics.report(msg::line_too_long);
    return false;
}

const Token& SourceLine::scan_up_to(std::size_t index, Lexer::Mode mode) {
    std::vector<Token>& tokens = list_.tokens;
    while (tokens.size() <= index && (tokens.empty() || tokens.back().code != Tok::END)) {
        tokens.push_back(lexer_.scan_token(mode));
        // The list holds up to 1024 tokens and an END. If the 1025th is something else, the rest
        // is skipped and that token is scanned anew in its place.
        if (tokens.size() > max_tokens && tokens.back().code != Tok::END) {
            context_.diagnostics.report(msg::line_too_long);
            skip_rest();
            lexer_.state.last_token_end = list_.text.size() - 1;
            tokens.back() = lexer_.scan_token(mode);
        }
    }
    return tokens.back();
}

} // namespace kavrin::front
