// Reads a command file: options, the executable's name, and the ROMS and SECTIONS directives. Each
// takes effect where it stands.
#pragma once

#include "rom/commands/directives.h"

#include <functional>

namespace kavrin::rom {

struct CommandTargets {
    Settings& settings;
    Directives& directives;
    Reporter& reporter;
    std::function<void(std::string_view)> handle_file;
};

void parse_command_file(std::string_view text, const CommandTargets& targets);

} // namespace kavrin::rom
