// The last pages of a listing: every symbol with its value and the lines that define and use it.
#pragma once

#include "asm/module/symbol_table.h"
#include "asm/output/listing.h"

namespace kavrin::assembler {

void write_cross_reference(const SymbolTable& symbols, Listing& listing);

} // namespace kavrin::assembler
