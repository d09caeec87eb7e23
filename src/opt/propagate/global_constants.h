// The automatic variables that have one value wherever they are read: they are assigned once, with
// a constant, a fixed address or another such variable, and their address is not taken.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// The value of each. For looking up only.
using GlobalConstants = SymbolMap<const Node*>;

GlobalConstants find_global_constants(Function& fn);

} // namespace kavrin::opt
