// The dialogue that stands in for an empty command line.
#pragma once

#include "link/model/reporter.h"

#include <string>
#include <vector>

namespace kavrin::link {

// The answers as command-line words: options, command files, objects, and the output's name.
std::vector<std::string> prompt_for_arguments(Console& console, Reporter& report);

} // namespace kavrin::link
