// kvtune [options] input[.if] [output[.opt]]
#pragma once

#include "common/host/program.h"
#include "opt/options.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrin::opt {

struct CommandLine {
    Options options;
    std::vector<std::string> file_names;
    std::optional<int> unknown_model; // a -v that names neither model
    bool stop = false;                // -?: there is nothing to do
};

// Warns of options that it does not know.
CommandLine read_command_line(Arguments arguments, Console& console);

} // namespace kavrin::opt
