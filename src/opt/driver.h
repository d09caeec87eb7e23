// kvtune, the optimizer: reads an intermediate file and writes a better one in the same format.
#pragma once

#include "common/host/program.h"

namespace kavrin::opt {

int run(Arguments arguments, Console& console);

} // namespace kavrin::opt
