// Decides which scalar variables and temporaries live in registers, which share a stack slot and
// which disappear. The result is in the symbols of `cand_list`, and the code generator obeys it.
#pragma once

#include "opt/ir/function.h"
#include "opt/target/clobbers.h"

namespace kavrin::opt {

void allocate_regs(Function& fn, CallClobbers& clobbers);

} // namespace kavrin::opt
