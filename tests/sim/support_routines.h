// The run-time routines that compiled code calls for multiplication and division. In support.asm
// each is a TRAP and a return; the trap does the work here, and ruins everything that a real
// routine would be allowed to change.
#pragma once

#include "sim/registers.h"

namespace kavrin::sim {

// The trap of `end_run`, which ends the run where it stands with the result 0, as exit(0) ends a
// program however deep in calls it is. The simulator serves it itself.
inline constexpr std::uint32_t end_run_trap = 9;

// Returns the cycles that the routine takes, its return included. Throws Fault.
int serve_trap(std::uint32_t number, Registers& registers, Model model, bool is_repeating);

} // namespace kavrin::sim
