// Local common-subexpression elimination. Within a run of blocks that each have only the one before
// as predecessor, a value that is computed again is taken from a variable that still holds it, or
// else from a new temporary:
//
//     a = x*y + 1; b = x*y + 2;    ->    C$1 = x*y; a = C$1 + 1; b = C$1 + 2;
//
// A forward pass numbers the values and marks the repetitions; a backward pass rewrites them.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

void lcse(Function& fn);

} // namespace kavrin::opt
