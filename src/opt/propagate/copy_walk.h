// Copy propagation: replaces reads of variables by the constants, addresses, variables and small
// expressions last assigned to them. What is known carries on from a block into the next as long as
// that has no other predecessor; only the global constants are known everywhere.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Goes on while the flow graph changes, and ends by eliminating dead assignments.
void copyprop(Function& fn);

} // namespace kavrin::opt
