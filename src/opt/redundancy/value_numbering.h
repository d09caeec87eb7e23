// Gives the nodes value numbers such that two with one number compute one value. A node that
// repeats an earlier one becomes the NAME of a variable that holds the value, or else a CSE_DUPE.
//
// The NAME that an ASG assigns gets the number of the value that it held before.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

void number_values(Function& fn);

// Whether reading a register is cheaper than evaluating the node again.
bool worth_temp(const Node* node);

} // namespace kavrin::opt
