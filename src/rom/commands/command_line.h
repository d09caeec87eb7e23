// Gathers the settings from the command line and from the files that it names. What a file is, the
// executable or a command file, is told by its first two bytes.
#pragma once

#include "common/host/program.h"
#include "rom/reporter.h"
#include "rom/settings.h"

namespace kavrin::rom {

// The result has an input, and checked directives. Throws Fatal.
Settings read_settings(Arguments arguments, Reporter& reporter);

} // namespace kavrin::rom
