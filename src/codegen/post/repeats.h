// Improvements of repeat blocks: a block of one instruction becomes RPTS, and a block of two is
// turned half a round, so that its instructions can run as one parallel pair.
#pragma once

#include "codegen/options.h"
#include "codegen/post/window.h"

namespace kavrin::codegen {

// For the entry that loads RC and for the one that starts the block. True when something changed.
bool repeat_peephole(Window& window, WindowEntry& entry, const Options& options);

} // namespace kavrin::codegen
