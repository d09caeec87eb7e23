// Turns a function's statement list into its flow graph, and numbers the blocks.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Takes the sequenced statements from `fn.stmts`. Every return without a value becomes a branch to
// one exit block, and every fall-through a BRANCH.
void build_cfg(Function& fn);

// Lays the blocks out in reverse post-order, numbers them from 1 and rebuilds their predecessor
// lists, all from the successor lists. Blocks that nothing reaches lose their statements and leave
// the layout.
void renumber_cfg(Function& fn);

} // namespace kavrin::opt
