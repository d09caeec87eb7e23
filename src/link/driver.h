// kvbind, the linker: objects, libraries and command files in, an executable and a map out.
#pragma once

#include "common/host/program.h"

namespace kavrin::link {

int run(Arguments arguments, Console& console);

} // namespace kavrin::link
