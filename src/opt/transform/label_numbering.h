// Gives the branches the labels that will be written. Under -# a label's number tells its block, so
// that the trace can be followed in the output; otherwise they are simply counted from 1.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

void number_labels(Function& fn);

} // namespace kavrin::opt
