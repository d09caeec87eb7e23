// The options, which mean the same on the command line and in a command file, and the walk over
// the command line's words.
#pragma once

#include "common/host/program.h"
#include "link/script/command_parser.h"

namespace kavrin::link {

// Takes the directories for -l from the environment.
void read_search_directories(Link& link);

// `option` is without its '-'.
void handle_option(Link& link, CommandHost& host, std::string_view option,
                   OptionOperands& operands);

// Acts on each word in turn: an option holds for the words behind it, a file is loaded at once.
void process_arguments(Link& link, CommandHost& host, Arguments words);

} // namespace kavrin::link
