// Computes triples into their temporaries at the ends of the blocks that the placement names, so
// that every deleted evaluation finds its value on every path.
#pragma once

#include "opt/redundancy/cse_temps.h"
#include "opt/redundancy/placement.h"

namespace kavrin::opt {

void insert_computations(Function& fn, const Dataflow& flow, const Placement& placement,
                         CseTemps& temps);

} // namespace kavrin::opt
