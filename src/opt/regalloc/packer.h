// Decides in which order the candidates choose their registers, and lets them choose.
//
// Candidates are taken out of the conflict graph one by one: while there is one that will find a
// register whatever its remaining neighbours take, the cheapest such; otherwise the one that is
// worth least against its competition. They then choose in the reverse of that order.
#pragma once

#include "opt/ir/function.h"
#include "opt/target/candidate_facts.h"

namespace kavrin::opt {

// Returns those that got a register, in the order of their choosing. `cand_list` keeps the others,
// unless nothing refers to them.
SymbolList pack_and_assign(Function& fn, CandidateFacts& facts);

} // namespace kavrin::opt
