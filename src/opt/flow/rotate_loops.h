// The final layout: every block goes behind its predecessors wherever the graph allows. That puts a
// loop's test behind its body, so that each iteration takes one branch and not two.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

void rotate_loops(Function& fn);

} // namespace kavrin::opt
