// Reads the command line, then C_OPTION, and deals the options out to the passes in the order in
// which the user gave them. A bad option is a warning, never a failure; a file or an option past
// a limit is left out with a message, and fails the run.
#pragma once

#include "common/host/program.h"
#include "shell/cc/settings.h"

namespace kavrin::shell::cc {

Settings parse_options(Arguments arguments, Console& console);

// Appends to the options of `pass`, or says that there are too many and returns false.
bool add_option(Words& options, Pass pass, std::string_view option, Console& console);

} // namespace kavrin::shell::cc
