// What kvlibgen says when it is started without arguments.
#pragma once

#include "common/host/console.h"

namespace kavrin::shell::libgen {

void print_usage(Console& console, std::string_view program_name);

} // namespace kavrin::shell::libgen
