// Keeps each temporary equal to its triple wherever the data flow counts on that:
//
//     x = a + b    ->   x = U = a + b               an evaluation that stays
//     g = x        ->   g = U = x                   a store to a variable or load that has one
//     i = i + 2    ->   U = U + 8; i = i + 2        strength reduction, for U = &a + i*4
#pragma once

#include "opt/redundancy/cse_temps.h"
#include "opt/redundancy/placement.h"

namespace kavrin::opt {

// Rewrites in place, and so spoils the trees of the triples.
void update_temps(Function& fn, const Dataflow& flow, const Placement& placement, CseTemps& temps);

} // namespace kavrin::opt
