// A marked loop ends when its counter turns negative, so it cannot run more than 2^31 times, and
// `for (i = a; i < b; i++)` may. Such a loop is left with a count-down to zero, unless something
// shows that its count is smaller.
#pragma once

#include "opt/loops/exit_condition.h"

namespace kavrin::opt {

bool count_fits_marked_loop(const Options& options, const ProperLoop& loop, const LoopTest& test,
                            const Node* count);

} // namespace kavrin::opt
