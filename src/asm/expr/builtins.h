// The functions whose names begin with "$". They look at strings, which are given in quotes or as
// the names of substitution symbols, so that macros can take their arguments apart.
#pragma once

#include "asm/module/module.h"
#include "asm/source/scanner.h"

namespace kavrin::assembler {

// The scanner goes from the opening parenthesis to the token behind the arguments.
int call_builtin(Builtin function, Scanner& scanner, SubstitutionTable& substitutions,
                 Module& module);

} // namespace kavrin::assembler
