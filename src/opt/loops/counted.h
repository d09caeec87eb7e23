// Turns loops into counted loops. The number of iterations is computed on the way in, a count-down
// takes the place of the test, and a variable that was stepped only for the test's sake gets its
// final value at once:
//
//     do { ...; i = i + 2; } while (i < n);
//  -> L = i < n ? (n - i - 1)/2 + 1 : 1;  i = i + L*2;  do { ... } while (L = L - 1);
#pragma once

#include "opt/redundancy/cse_temps.h"
#include "opt/redundancy/dataflow.h"

namespace kavrin::opt {

// Numbers the blocks anew, after which `flow` no longer describes them.
void restructure_counted_loops(Function& fn, const Dataflow& flow, const CseTemps& temps);

} // namespace kavrin::opt
