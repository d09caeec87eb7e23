// kvmerge, the interlister behind `kvcc -s`: `kvmerge [-q] [-b] [-r] input [output]`.
#pragma once

#include "common/host/program.h"

namespace kavrin::merge {

int run(Arguments arguments, Console& console);

} // namespace kavrin::merge
