// kvcc, the compiler shell: runs the passes over each file in turn, and then the linker.
#pragma once

#include "common/host/program.h"

namespace kavrin::shell::cc {

int run(Arguments arguments, Console& console);

} // namespace kavrin::shell::cc
