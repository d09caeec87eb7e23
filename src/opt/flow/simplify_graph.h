// Removes the branches, tests and blocks that the flow graph does not need.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

enum class Stage : std::uint8_t {
    early,
    late, // registers are allocated: small branches turn back into ?: and ||
};

// The edges must be right on entry. The blocks are numbered anew if anything changed.
void simpcfg(Function& fn, Stage stage = Stage::early);

} // namespace kavrin::opt
