// The five commands. Those that change the archive gather its new members in memory, add the
// symbol directory, and only then put the result in the old archive's place, in one step.
#pragma once

#include "archive/command_line.h"

namespace kavrin::archiver {

// False when a file or member was not found, or the new archive could not take the old one's
// place. Throws Failure.
bool run_command(const Request& request, Console& console);

} // namespace kavrin::archiver
