// The label field of a statement. Pass 1 gives a label its address, and pass 2 checks that it
// arrives there again.
#pragma once

#include "asm/pass.h"

namespace kavrin::assembler {

// Leaves a label pending, and the scanner on the operation. False for a comment line.
bool scan_label_field(Pass& pass);

// Defines the pending label, if there is one, at the location counter.
void define_statement_label(Pass& pass);
void define_label(Pass& pass, std::string_view name);

// For a directive that gives the label a meaning of its own. True if there was one.
bool take_label(Pass& pass);

} // namespace kavrin::assembler
