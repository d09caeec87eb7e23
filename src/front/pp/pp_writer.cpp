/*
 * Writes text while keeping count of the source line that the output has reached. begin_line()
 * only prepares the newlines or the #line in `pending_`; write() puts them out once there is text,
 * so lines without any cost no directive of their own.
 */
#include "front/pp/pp_writer.h"

#include "front/pp/token.h"

#include <algorithm>
#include <utility>

namespace kavrin::front {
namespace {

// Whether two tokens with these characters at their seam could read back as one.
bool could_fuse(char before, char after) {
    const auto before_is = [&](std::string_view set) { return set.find(before) != set.npos; };
    switch (after) {
    case '=': return before_is("+-*/%&|^<>=!");
    case '>': return before_is("->");
    case '*': return before == '/';
    case '.': return is_digit(before) || before == '.';
    case '+':
    case '-':
    case '&':
    case '|':
    case '<': return before == after;
    default:
        return (is_word_character(before) && is_word_character(after)) ||
               (before == '.' && is_digit(after));
    }
}

} // namespace

void PpWriter::begin_line(std::uint32_t line) {
    constexpr std::uint32_t largest_filled_gap = 3;

    const SourcePosition& position = context_.position;
    if (named_file_ != position.file_changes)
        pending_ = format("#line %u \"%s\"\n", line, position.file);
    else if (const std::uint32_t gap = line - output_line_; gap <= largest_filled_gap)
        pending_.append(gap, '\n');
    else
        pending_ = format("#line %u\n", line);
    output_line_ = line;
}

void PpWriter::write(std::string_view text) {
    if (text.empty())
        return;
    if (!pending_.empty()) {
        if (!context_.options.no_line_directives)
            out_.write(pending_);
        pending_.clear();
        named_file_ = context_.position.file_changes;
    }
    // The mark is used up whether or not a space is needed. A "-" before an expansion that starts
    // with "-" comes out as "- -", not as a decrement.
    if (std::exchange(at_seam_, false) && could_fuse(last_character_, text.front()))
        out_.write(' ');
    out_.write(text);
    last_character_ = text.back();
    output_line_ += std::ranges::count(text, '\n');
}

// With something pending, writing the space would force it out for a line that has no tokens.
void PpWriter::write_empty_line(std::string_view space) {
    if (pending_.empty())
        write(space);
}

} // namespace kavrin::front
