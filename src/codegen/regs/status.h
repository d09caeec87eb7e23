// What kvgen knows of the registers between two statements, as comments in the assembly file (-r):
//
//     *    R0 (0) : VARIABLE,    SYMBOL = _x,  OFFSET = 0
//     *           : CONSTANT,    VALUE = 5
//     *  User Registers = R4 AR4#
//     *  Current Status = R0 (int)
//
// The number in parentheses is 1 for the register of a variable, and # marks one that is dead.
#pragma once

#include "codegen/emit/lines.h"
#include "codegen/regs/contents.h"

namespace kavrin::codegen {

void dump_register_status(LineBuffer& lines, const Contents& contents, RegisterSet variables,
                          RegisterSet live);

} // namespace kavrin::codegen
