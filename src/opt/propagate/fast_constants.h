// Constant propagation without data-flow sets, cheap enough for every level. A register candidate
// that is assigned once, with a value that cannot change, is replaced by it everywhere. One that is
// assigned more often is replaced only within a region: a run of blocks each of which is entered
// from the one before it alone.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Goes on while tests become constant, and ends by eliminating dead assignments.
void fast_CP(Function& fn);

} // namespace kavrin::opt
