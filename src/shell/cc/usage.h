// What kvcc says when it is started without arguments.
#pragma once

#include "common/host/console.h"

namespace kavrin::shell::cc {

void print_usage(Console& console);

} // namespace kavrin::shell::cc
