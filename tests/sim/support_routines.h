// The run-time routines that compiled code calls for multiplication and division. In support.asm
// each is a TRAP and a return; the trap does the work here, and ruins everything that a real
// routine would be allowed to change.
#pragma once

#include "sim/registers.h"

namespace kavrin::sim {

// Returns the cycles that the routine takes, its return included. Throws Fault.
int serve_trap(std::uint32_t number, Registers& registers, Model model, bool is_repeating);

} // namespace kavrin::sim
