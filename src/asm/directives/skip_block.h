// Reads over lines that are not to be assembled. Only the directives that open and close blocks
// count there, so that the end of the right block is found and `Pass::blocks` stays true.
#pragma once

#include "asm/pass.h"

namespace kavrin::assembler {

enum class SkipTo : std::uint8_t {
    next_branch, // .elseif, .else or .endif
    endif,
    endloop,
    endloop_keeping_loop, // the loop stays open, to be run
    endm,
};

// Finishes the current statement first. Returns the role of the line that it stopped at, which is
// then the statement, not yet listed. A skip never leaves a macro, nor a loop's skip its file:
// where they or the source end, the missing directive is reported and nothing is returned.
std::optional<Role> skip_block(Pass& pass, SkipTo goal, bool list_lines);

// These report what does not fit.
void open_block(Pass& pass, Block::Kind kind);
void close_block(Pass& pass, Block::Kind kind);
bool begin_branch(Pass& pass, Role branch);

} // namespace kavrin::assembler
