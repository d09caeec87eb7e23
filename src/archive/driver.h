// kvpack, the archiver: adds, replaces, deletes, extracts and lists the members of an archive.
#pragma once

#include "common/host/program.h"

namespace kavrin::archiver {

int run(Arguments arguments, Console& console);

} // namespace kavrin::archiver
