// Describes each block by the triples that it evaluates and changes, and finds the expressions
// whose evaluation can be reduced to an addition because they are linear in an induction variable.
#pragma once

#include "opt/flow/addresses.h"
#include "opt/redundancy/aliases.h"
#include "opt/redundancy/block_sets.h"

namespace kavrin::opt {

struct TripleClasses {
    BitSet cheap;   // an instruction can take them as they are, so a temporary gains nothing
    BitSet preload; // constants that must be loaded from memory, best before a loop
    BitSet unsafe;  // only where the program evaluates them: integer divisions, and what holds one
};

TripleClasses classify_triples(const Triples& triples);

enum class Reduction : std::uint8_t { on, off };

BlockTable<BlockSets> build_local_sets(const Function& fn, const Triples& triples,
                                       const TripleClasses& classes, const AliasSets& aliases,
                                       const AddressesTaken& addresses, Reduction reduction);

} // namespace kavrin::opt
