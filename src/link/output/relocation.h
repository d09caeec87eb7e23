// Copies an input section for the output, and makes each field that a relocation entry names refer
// to the final addresses. A field already holds the address as the object saw it, so it only has
// to move as far as its symbol has.
#pragma once

#include "link/model/link.h"
#include "link/output/symbol_writer.h"

#include <string>

namespace kavrin::link {

// An input section's share of the output file, as bytes.
struct RelocatedSection {
    std::string data;
    std::string relocs;
    std::string lines;
};

// Gives the data and, for relocatable output, the relocation entries.
RelocatedSection relocate_section(Link& link, const InputSection& section, const SlotTable& slots);

// Also tells each function's symbol where its line numbers will lie.
std::string relocate_lines(Reporter& report, const InputSection& section, const SlotTable& slots,
                           SymbolWriter& symbols);

} // namespace kavrin::link
