// A statement line holds at most 200 characters, and a longer one is cut there. What the cut takes
// decides how that is reported. Blanks and the rest of a comment are nothing that would have been
// assembled, so a warning says so. Anything else is code or data lost, which the same text reports
// as an error, so that no object is made without them:
//
//      .word 1,2,3 ...198 characters... ; and a long comment      a warning
//      .word 1,2,3 ...198 characters... ,4,5                      an error
#pragma once

#include "asm/diagnostics.h"

#include <optional>
#include <string_view>

namespace kavrin::assembler {

constexpr std::size_t max_line_length = 200;

struct CutLine {
    std::string_view kept;
    std::optional<Report> report; // when something was cut off
};

CutLine cut_to_line_length(std::string_view line);

} // namespace kavrin::assembler
