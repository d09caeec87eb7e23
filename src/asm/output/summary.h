// What the end of an assembly tells, on the console and in the listing alike.
#pragma once

#include "asm/module/symbol_table.h"
#include "asm/output/listing.h"

namespace kavrin::assembler {

// Those that are used but neither defined nor declared global.
void report_undefined_symbols(const SymbolTable& symbols, TextOutput& console, Listing& listing);

// A quiet console hears nothing of a clean run.
void report_counts(unsigned errors, unsigned warnings, bool quiet, TextOutput& console,
                   Listing& listing);

} // namespace kavrin::assembler
