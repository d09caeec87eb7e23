// kvlibgen, the library builder: turns archives of sources into libraries of objects.
#pragma once

#include "common/host/program.h"

namespace kavrin::shell::libgen {

int run(Arguments arguments, Console& console);

} // namespace kavrin::shell::libgen
