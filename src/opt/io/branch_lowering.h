// The intermediate file has no two-way branch, so a block's final IF becomes two statements:
//
//     IF(c, L1, L2)            ->  CBRANCH(c, L2); BRANCH L1   or   CBRANCH(!c, L1); BRANCH L2
//     IF(ENDLOOP(n -= 1), ..)  ->  ENDLOOP(n); BRANCH L2
//
// The form is chosen so that the BRANCH can be left out, or else so that the conditional branch has
// the earlier target.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

void lower_branch(Function& fn, Block& block);

// The condition's opposite, simplified and written as the code generator likes it.
Node* opposite_condition(Function& fn, Node* condition);

} // namespace kavrin::opt
