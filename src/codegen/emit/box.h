// The boxes of asterisks that head the pieces of the assembly file.
#pragma once

#include "common/host/text_output.h"

#include <string_view>

namespace kavrin::codegen {

inline void write_box(TextOutput& out, std::string_view line) {
    constexpr std::string_view rule = "******************************************************\n";
    out.print("%s%s\n%s", rule, line, rule);
}

inline void write_closed_box(TextOutput& out, std::string_view title) {
    write_box(out, format("* %-51s*", title));
}

} // namespace kavrin::codegen
