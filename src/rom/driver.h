// kvrom, the hex converter: turns a linked executable into the files that program ROM devices.
#pragma once

#include "common/host/program.h"

namespace kavrin::rom {

int run(Arguments arguments, Console& console);

} // namespace kavrin::rom
