// Which registers a candidate can live in, and which of those suit it best.
#pragma once

#include "opt/ir/symbol.h"
#include "opt/options.h"
#include "opt/target/candidate_facts.h"

namespace kavrin::opt {

struct RegisterOptions {
    RegisterSet usable;     // every register that can hold it
    RegisterSet acceptable; // those that it competes for
    RegisterSet preferred;
    int pref_count = 0; // how many competitors it takes to leave it without a preferred register
};

// Nothing is acceptable to a symbol that must live in memory. The cost of an accumulator doubles.
RegisterOptions target_reg_candidate(const Symbol& symbol, CandidateFacts& facts,
                                     const Options& options);

} // namespace kavrin::opt
