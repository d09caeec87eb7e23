// kvsim, the test bench's simulator: runs an executable until it idles, and prints R0.
//
//     kvsim [-t] [-cCYCLES] program.out
//
// -t shows every instruction with the registers that it changed; -c sets the cycle budget. A
// program that defines c_int01 and enables interrupts is interrupted every few dozen cycles.
#pragma once

#include "common/host/program.h"

namespace kavrin::sim {

int run(Arguments arguments, Console& console);

} // namespace kavrin::sim
