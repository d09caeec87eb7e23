// Gives each loop a block that runs once on the way in and leads nowhere else, so that there is a
// place for what is moved out of the loop.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Also numbers the blocks in layout order.
void insert_preheaders(Function& fn);

// Clears `guarded_loop` where the loop no longer makes the test that was seen on its way in.
// `while (i < m) { ++i; m = n; }` has come to test i < n, of which the entry says nothing.
void drop_stale_guards(Function& fn);

} // namespace kavrin::opt
