// Builds one object library in the current directory: extracts the headers, then extracts, compiles
// and archives the sources one by one, and has kvpack add the symbol directory.
#pragma once

#include "shell/libgen/options.h"

namespace kavrin::shell::libgen {

// False after a failure, which has been reported and cleaned up after. A library that is there
// already is left alone, and is no failure.
bool build_library(const Job& job, const Settings& settings, Console& console);

} // namespace kavrin::shell::libgen
