// Which register candidates hold a value that may still be read, on entry to and exit from each
// block.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

enum class Liveness {
    // x = x op e neither reads nor assigns x, so a variable that only feeds itself is dead.
    self_transparent,
    // A variable is live only where some path from the entry has mentioned it.
    trimmed,
};

// Numbers `cand_list` (a candidate whose address escapes keeps no_candidate), sets `aliased` on its
// members, and fills `cand_count` and every block's `live_in` and `live_out`. On the way,
// statements without effect disappear and comma expressions at the top of a statement become
// statements.
void find_live_variables(Function& fn, Liveness kind);

} // namespace kavrin::opt
