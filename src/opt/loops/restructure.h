// The loop phase: makes counted loops, simplifies nests of them, and removes those that are empty
// or short. It follows the global redundancy elimination, whose knowledge of the blocks it uses up.
#pragma once

#include "opt/redundancy/cse_temps.h"
#include "opt/redundancy/dataflow.h"

namespace kavrin::opt {

void restructure_loops(Function& fn, const Dataflow& flow, const CseTemps& temps);

} // namespace kavrin::opt
