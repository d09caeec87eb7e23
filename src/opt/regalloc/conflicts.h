// Walks the function backwards once to find, for each candidate, its cost, the candidates that it
// conflicts with or would like to share a register with, and the ways in which it is used.
#pragma once

#include "opt/ir/function.h"
#include "opt/target/candidate_facts.h"
#include "opt/target/clobbers.h"

namespace kavrin::opt {

// Needs the blocks' live sets and loop depths, and `rc_loop_set`.
void build_conflicts(Function& fn, CandidateFacts& facts, const CallClobbers& clobbers);

} // namespace kavrin::opt
