// What becomes of the candidates that got no register: those on `cand_list`.
#pragma once

#include "opt/ir/function.h"
#include "opt/target/candidate_facts.h"

namespace kavrin::opt {

// One that only ever holds one constant or address is replaced by it: loading that from the stack
// would be no cheaper.
void eliminate_cse_temps(Function& fn);

// Those that never conflict share a stack slot, and one that is used more than once asks the code
// generator for any register that it can spare.
void allocate_storage(Function& fn, CandidateFacts& facts);

} // namespace kavrin::opt
