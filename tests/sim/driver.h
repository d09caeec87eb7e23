// kvsim, the test bench's simulator: runs an executable until it idles, and prints R0.
//
//     kvsim [-t] [-cCYCLES] [-pPATTERN] [-mb] program.out
//
// -t shows every instruction with the registers that it changed; -c sets the cycle budget, the
// most that the program may take, a decimal count of up to 64 bits (500 million without it); -p
// poisons with another pattern, ten hexadecimal digits for the 40 bits of an extended register, of
// which memory gets the low 32; -mb says that the program was compiled for the big model, where
// calls need not keep DP. A program that defines c_int01 and enables interrupts is interrupted
// every few dozen cycles.
#pragma once

#include "common/host/program.h"

namespace kavrin::sim {

int run(Arguments arguments, Console& console);

} // namespace kavrin::sim
