// Global common-subexpression elimination, by the removal of partial redundancies. One method
// covers three things: an expression computed again in a later block, one that a loop computes
// unchanged (it is redundant along the back edge, and inserted in the pre-header), and one that a
// loop changes by a constant, whose temporary is stepped in place of computing it.
#pragma once

#include "opt/redundancy/cse_temps.h"
#include "opt/redundancy/dataflow.h"

namespace kavrin::opt {

CseTemps gcse(Function& fn, const Dataflow& flow);

} // namespace kavrin::opt
