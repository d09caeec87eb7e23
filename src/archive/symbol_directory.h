// Finds the external symbols that the object members of an archive define, so that the linker can
// load a member when it needs one of them.
#pragma once

#include "archive/command_line.h"
#include "common/archive/archive.h"

#include <string_view>
#include <vector>

namespace kavrin::archiver {

// `members` is an archive without its magic; the entries' names and offsets point into it.
std::vector<archive::DirectoryEntry>
build_symbol_directory(std::string_view members, const Request& request, Console& console);

} // namespace kavrin::archiver
