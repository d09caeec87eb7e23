// The symbols that a source finds defined: the registers, those that tell the model and the code
// generation options, and those of the -d option.
#pragma once

#include "asm/module/module.h"
#include "asm/options.h"

namespace kavrin::assembler {

// Registers of every model are known; the operand checks say which may be used.
void make_registers(SymbolTable& symbols);

// Also gives the symbols that tell the model their values.
void select_model(Module& module, target::Model model, const Options& options);

} // namespace kavrin::assembler
