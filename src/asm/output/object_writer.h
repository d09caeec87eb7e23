// Puts the object file together: headers, raw data, relocations, line numbers, symbols, strings.
// The entries that pass 2 made are followed by those of the sections, of the global symbols and of
// the undefined ones.
#pragma once

#include "asm/module/module.h"
#include "asm/output/debug_entries.h"

#include <string>

namespace kavrin::assembler {

std::string make_object_file(const Module& module, SymbolEntries& entries, DebugEntries& debug,
                             std::uint32_t time_stamp);

} // namespace kavrin::assembler
