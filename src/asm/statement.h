// One statement:   [label[:]]  [||]  operation  [operands]  [; comment]
#pragma once

#include "asm/pass.h"

namespace kavrin::assembler {

// Carries out the line that was just read, lists it and shows its message.
void process_statement(Pass& pass);

} // namespace kavrin::assembler
