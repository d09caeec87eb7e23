// Moves the assignment of a constant to a register candidate, or an increment of one, forward to
// where the variable is next mentioned. Paths that do not need it no longer execute it, and the
// variable occupies a register for a shorter time:
//
//     x = 0; do { ... } while (c); f(x);   ->   do { ... } while (c); x = 0; f(x);
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Needs the live sets, and leaves them as they were. Tells whether a block is left with nothing but
// a BRANCH.
bool delay_assignments(Function& fn);

} // namespace kavrin::opt
