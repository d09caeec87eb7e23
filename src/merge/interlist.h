// Puts the lines of the C source, as comments, in front of the code that kvgen made of them. The
// debugging directives tell where: `.file` names the source, `.func` gives a function's first line,
// and `.line` counts from there.
#pragma once

#include <string>
#include <string_view>

namespace kavrin::merge {

struct Style {
    bool ruled = false;            // each group of source lines stands between two rules
    bool drops_directives = false; // the debugging directives were wanted for this purpose only
};

// A source file that cannot be read gives no comments.
std::string interlist(std::string_view assembly, Style style);

} // namespace kavrin::merge
