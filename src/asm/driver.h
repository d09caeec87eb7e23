// kvmac, the macro assembler: one source file becomes a relocatable object and perhaps a listing.
// Pass 1 lays out the sections and defines the symbols; pass 2 encodes, lists and reports.
#pragma once

#include "common/host/program.h"

namespace kavrin::assembler {

int run(Arguments arguments, Console& console);

} // namespace kavrin::assembler
