// Where to compute each triple so that no path computes it more often than before and some less.
//
// An evaluation is deleted where the value can be had on every way into the block: it is either
// available at the end of a predecessor, or is inserted there. An insertion is allowed only where
// every path on from it would have made the evaluation anyway.
#pragma once

#include "opt/redundancy/dataflow.h"

namespace kavrin::opt {

struct BlockPlacement {
    BitSet ppin, ppout; // the value can be had on entry, on exit
    BitSet insertions;  // to be computed at the block's end
    BitSet deletions;   // to be read from their temporaries
};

using Placement = BlockTable<BlockPlacement>;

// Cheap triples are neither inserted nor deleted.
Placement solve_placement(Function& fn, const Dataflow& flow);

// The addresses x + c that get a temporary although an instruction could add c for nothing.
BitSet choose_address_temps(const Function& fn, const Dataflow& flow, const Placement& placement);

} // namespace kavrin::opt
