// A function that calls itself as its last act assigns the arguments to its parameters and branches
// back to its start:
//
//     return gcd(b, a % b);   ->   T$1 = a % b; a = b; b = T$1; goto start;
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// For use while the flow graph is being built, on a block whose successors have just been linked.
// It may split the first block in two.
void remove_tail_recursion(Function& fn, Block* block);

} // namespace kavrin::opt
