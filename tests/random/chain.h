// run-chain does what scripts/run-c does, but for many programs and in one process. Each line of
// input holds kvcc's options and a file; the answer is run-c's output and a line "status N". KVSIM
// holds options for the simulator, as for run-c.
#pragma once

#include "common/host/program.h"

namespace kavrin::chain {

int run(Arguments arguments, Console& console);

} // namespace kavrin::chain
