// Works on counted loops that lie directly inside another loop: moves assignments out of the outer
// header (see deltafy.h), and makes one loop of the two when that leaves the outer one nothing to
// do but to repeat the inner one.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Tells whether anything changed. Once dead assignments are gone, another call may find more.
bool restructure_nested_loops(Function& fn);

} // namespace kavrin::opt
