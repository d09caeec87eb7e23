// A delayed branch takes effect three instructions late and costs one cycle instead of four. So an
// unconditional branch, or a loop's branch, is written three instructions early where it can be:
//
//     LDI  R0,R1          BD    L1
//     ADDI 1,R1           LDI   R0,R1
//     STI  R1,*AR0   ->   ADDI  1,R1
//     B    L1             STI   R1,*AR0
//                     *** B     L1  ;BRANCH OCCURS
//
// Early model-71 silicon (-x) must not be interrupted right after an instruction that touches SP.
// Delay slots cannot be interrupted, so such an instruction is put into one.
#pragma once

#include "codegen/options.h"
#include "codegen/post/window.h"

namespace kavrin::codegen {

// `branch` is the newest entry.
void delay_branch(Window& window, WindowEntry& branch, const Options& options);

// Arranges the three slots of a branch to nowhere that is written in front of `entry`.
void protect_sp(Window& window, WindowEntry& entry);

// Makes an entry that touches SP an ordinary instruction.
void stack_adjust_text(WindowEntry& entry);

} // namespace kavrin::codegen
