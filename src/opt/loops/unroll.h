// Does away with a counted loop that only counts, that runs once, or that is short enough to be
// written out.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Tells whether the loop that the block heads was changed. The edges stay right; a block may be
// added behind the header, and then all are numbered anew.
bool transform_loop(Function& fn, Block* header);

} // namespace kavrin::opt
