// Runs the cases of transcripts, each in a directory of its own:
//
//     run-cases FILE.case [TEXT]     only the cases whose name holds TEXT
//     run-cases PAGE.md [TEXT]       the transcripts of a page of the documentation
#pragma once

#include "common/host/program.h"

namespace kavrin::runner {

int run(Arguments arguments, Console& console);

} // namespace kavrin::runner
