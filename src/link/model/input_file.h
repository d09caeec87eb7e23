// A loaded object file or archive member. Headers and symbols are decoded when it is loaded; data,
// relocation entries and line numbers stay in `bytes` until the output is written.
#pragma once

#include "common/coff/reader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kavrin::link {

struct GlobalSymbol;
struct InputFile;
struct OutputSection;

struct InputSection {
    coff::SectionHeader header;
    const InputFile* file = nullptr;

    // Set by mapping
    OutputSection* output = nullptr;
    std::uint64_t offset = 0;          // in words from the start of `output`
    std::optional<std::uint32_t> fill; // stands in for data that the section lacks

    // Set by the file layout: the line numbers of the output section that precede this section's
    std::uint64_t lines_before = 0;

    std::string_view name() const { return header.s_name; }
    std::uint32_t size() const { return header.s_size; }
    bool has_data() const { return header.s_scnptr != 0; }
};

struct InputSymbol {
    coff::SymbolEntry entry;
    std::uint32_t index = 0;        // in the file's symbol table
    std::uint32_t first_aux = 0;    // in InputFile::aux_entries
    GlobalSymbol* global = nullptr; // what it defines or refers to, unless it is local
    bool stays_in_block = true;     // it is written among this file's entries in the output
};

struct InputFile {
    std::string_view name; // of the object file or the archive
    std::optional<std::string_view> member_name;
    std::size_t load_order = 0;
    std::string_view bytes;
    coff::FileHeader header;
    std::vector<InputSection> sections;
    std::vector<InputSymbol> symbols;
    std::vector<coff::AuxEntry> aux_entries;
    std::size_t rel_symbol_count = 0; // of symbols that a relocation entry may name

    ByteReader reader() const { return coff::open(bytes); }

    // Null for an undefined, absolute or debugging symbol.
    const InputSection* section_of(const coff::SymbolEntry& entry) const {
        return entry.n_scnum > 0 ? &sections[entry.n_scnum - 1] : nullptr;
    }

    std::span<const coff::AuxEntry> aux_of(const InputSymbol& symbol) const {
        return std::span(aux_entries).subspan(symbol.first_aux, symbol.entry.n_numaux);
    }
};

// The order of the bytes in the words of a file's raw data.
inline ByteOrder word_order(const coff::FileHeader& header) {
    return header.f_flags.has(coff::FileFlag::F_AR32WR) ? ByteOrder::little : ByteOrder::big;
}

} // namespace kavrin::link
