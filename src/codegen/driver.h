// kvgen, the code generator: turns one intermediate file into one assembly file.
#pragma once

#include "common/host/program.h"

namespace kavrin::codegen {

int run(Arguments arguments, Console& console);

} // namespace kavrin::codegen
