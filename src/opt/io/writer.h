// Writes what the reader has held back of a function: its automatic variables, now that it is known
// which are left and where they live, and its blocks.
#pragma once

#include "opt/io/record_writer.h"
#include "opt/ir/function.h"

namespace kavrin::opt {

void write_function(Function& fn, RecordWriter& out);

} // namespace kavrin::opt
