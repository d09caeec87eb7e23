// kvpack command-word archive [file ...]
//
// The command word holds one command letter and any option letters, in any order and either case.
#pragma once

#include "common/host/program.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrin::archiver {

enum class Command : char {
    none = '\0',
    add = 'a',
    replace = 'r',
    extract = 'x',
    remove = 'd',
    table = 't',
};

struct Request {
    Command command = Command::none;
    bool print_symbols = false;
    bool verbose = false;
    bool no_default_extension = false;
    bool quiet_mode = false;
    std::string archive_name;
    std::vector<std::string> files;
};

// Prints the banner. Nothing when it has printed the usage too.
std::optional<Request> read_command_line(Arguments arguments, Console& console);

} // namespace kavrin::archiver
