// Puts the lines of the C source, as comments, in front of the code that kvgen made of them. The
// debugging directives tell where: `.file` names the source, `.func` gives a function's first line,
// and `.line` counts from there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavrin::merge {

struct Style {
    bool ruled = false;            // each group of source lines stands between two rules
    bool drops_directives = false; // the debugging directives were wanted for this purpose only
};

struct Interlisting {
    std::string text;
    std::vector<std::string> sources; // the names of the C files that were read
};

// A source file that cannot be read gives no comments.
Interlisting interlist(std::string_view assembly, Style style);

} // namespace kavrin::merge
