// Folds the step of a pointer into the access before it, where the addressing mode makes it for
// nothing:
//
//     x = *p; p = p + 1;         ->   x = *p++;
//     x = *(p + 1); p = p + 1;   ->   x = *(p = p + 1);
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Needs the variables' `aliased`. Numbers the blocks in layout order.
void propagate_increments(Function& fn);

} // namespace kavrin::opt
