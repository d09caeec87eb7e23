// Turns value numbers into code. A CSE_DUPE that is worth it reads a temporary, and the node that
// it repeats becomes a CSE_ORIG, which is computed into the temporary in front of its statement.
// The pass goes against the order of numbering, and so meets every repetition before its original.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// Tells whether the condition of a branch has become a constant.
bool rewrite_cse_pass(Function& fn);

} // namespace kavrin::opt
