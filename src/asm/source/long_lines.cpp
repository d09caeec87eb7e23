#include "asm/source/long_lines.h"

#include "common/host/text.h"

namespace kavrin::assembler {
namespace {

constexpr char comment_start = ';';

constexpr bool is_quote(char c) {
    return c == '"' || c == '\'';
}

// Whether all that stands beyond the limit is blanks or within a comment. Quotes are followed as
// the scanner reads them: a ";" inside a string ends nothing, and a doubled quote closes the string
// and opens it again.
bool cut_loses_nothing(std::string_view line) {
    if (line.starts_with('*'))
        return true;
    char open_quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (i >= max_line_length && (open_quote || (!is_space(c) && c != comment_start)))
            return false;
        if (open_quote)
            open_quote = c == open_quote ? 0 : open_quote;
        else if (c == comment_start)
            return true;
        else if (is_quote(c))
            open_quote = c;
    }
    return true;
}

} // namespace

CutLine cut_to_line_length(std::string_view line) {
    if (line.size() <= max_line_length)
        return {line, std::nullopt};
    return {line.substr(0, max_line_length),
            Report{Message::line_truncated, !cut_loses_nothing(line)}};
}

} // namespace kavrin::assembler
