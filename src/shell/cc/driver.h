// kvcc, the compiler shell: runs the passes over each file in turn, and then the linker.
#pragma once

#include "common/host/program.h"
#include "common/host/program_runner.h"
#include "shell/cc/settings.h"

namespace kavrin::shell::cc {

int run(Arguments arguments, Console& console);

// A file that fails stops the link, but not the other files, and so does a file or an option
// left out past a limit. Throws CannotStart and PassKilled.
bool build(const Settings& settings, ProgramRunner& runner, Console& console);

} // namespace kavrin::shell::cc
