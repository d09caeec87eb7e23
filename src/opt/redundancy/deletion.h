// Replaces the evaluations that the placement found redundant by the temporaries of their triples.
#pragma once

#include "opt/redundancy/cse_temps.h"
#include "opt/redundancy/placement.h"

namespace kavrin::opt {

// A node whose operands change is copied, so the trees of the triples stay whole.
void delete_redundant(Function& fn, const Dataflow& flow, const Placement& placement,
                      CseTemps& temps);

} // namespace kavrin::opt
