// Makes all control flow explicit, so that the flow graph need only cut the statements at labels
// and branches. Afterwards no expression holds a &&, ||, ?: or comma operator, and every
// conditional branch is an IF:
//
//     x = a && f();   ->   S$1 = 0; IF(a, L1, L3); L1: IF(f(), L2, L3); L2: S$1 = 1; L3: x = S$1;
//
// Statements without effect go, and calls of inline functions are replaced by their bodies.
#pragma once

#include "opt/ir/function.h"
#include "opt/transform/inlining.h"

namespace kavrin::opt {

void sequence_function(Function& fn, ProcedureTable& procedures);

} // namespace kavrin::opt
