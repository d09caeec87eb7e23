// The analysis behind global redundancy elimination and loop restructuring: which expressions there
// are, what each block does to them, and where they are available and anticipated.
#pragma once

#include "opt/redundancy/local_sets.h"

#include <optional>

namespace kavrin::opt {

struct Dataflow {
    Triples triples;
    TripleClasses classes;
    AliasSets aliases;
    BlockTable<BlockSets> blocks;
};

// Also gives the loops pre-headers and loads constants in front of them. The result holds as long
// as the blocks keep their numbers. There is none when the sets of a huge function would not fit
// in reasonable memory.
std::optional<Dataflow> annotate_cfg(Function& fn);

} // namespace kavrin::opt
