/*
 * Builds a LoadedProgram from the bytes of a linked COFF file. load() checks the headers, picks
 * the processor model, reads the symbols, then gives each section it loads a region of memory and
 * fills it from the file. Only then does it replay the .cinit records, because they write into
 * regions that must already exist.
 */
#include "sim/loader.h"

#include "common/coff/reader.h"
#include "common/host/format.h"

namespace kavrin::sim {
namespace {

using enum coff::SectionFlag;

ByteReader data_of(std::string_view file, const coff::SectionHeader& section) {
    ByteReader in(file);
    in.seek(section.s_scnptr);
    return in;
}

void load_section(Memory& memory, std::string_view file, const coff::SectionHeader& section) {
    memory.add_region(section.s_name, section.s_vaddr, section.s_size);
    if (section.s_paddr != section.s_vaddr)
        memory.add_region("copy of " + section.s_name, section.s_paddr, section.s_size);
    // Without raw data to load the region still exists, but its words stay poisoned and a fetch
    // from them faults.
    if (section.s_scnptr == 0 || section.s_flags.has(STYP_NOLOAD))
        return;
    ByteReader data = data_of(file, section);
    for (std::uint32_t i = 0; i < section.s_size; ++i)
        memory.preset(section.s_vaddr + i, data.u32());
}

// Each record is a count, an address and that many words.
void initialize_variables(Memory& memory, ByteReader table) {
    // Zeroing comes before the records, since it would wipe out the values they put into .bss.
    if (const Region* bss = memory.find_region(".bss"))
        for (std::uint32_t i = 0; i < bss->words.size(); ++i)
            memory.preset(bss->start + i, 0);
    // A zero count ends the table. The words 2, 0x100, 7, 9, 0 set 0x100 to 7 and 0x101 to 9.
    while (const std::uint32_t count = table.u32()) {
        const std::uint32_t address = table.u32();
        for (std::uint32_t i = 0; i < count; ++i)
            memory.preset(address + i, table.u32());
    }
}

std::map<std::uint32_t, std::string> read_symbols(ByteReader in, const coff::FileHeader& header) {
    const std::string_view strings = coff::read_string_table(in, header);
    std::map<std::uint32_t, std::string> symbols;
    in.seek(header.f_symptr);
    for (std::uint32_t i = 0; i < header.f_nsyms; ++i) {
        const coff::SymbolEntry symbol = coff::read_symbol(in, strings);
        if (symbol.n_sclass == StorageClass::C_EXT && symbol.n_scnum > 0 &&
            !symbol.n_name.starts_with('.'))
            symbols.emplace(symbol.n_value, symbol.n_name);
        // Auxiliary entries take up symbol numbers too: a symbol at index 5 with two of them is
        // followed by the one at index 8.
        in.bytes(symbol.n_numaux * coff::AuxEntry::size);
        i += symbol.n_numaux;
    }
    return symbols;
}

} // namespace

std::string LoadedProgram::describe(std::uint32_t address) const {
    // Finds the first symbol past the address, then steps back to the one at or below it. An
    // address before the first symbol, or an empty table, has none to step back to.
    auto symbol = symbols.upper_bound(address);
    if (symbol == symbols.begin())
        return "?";
    --symbol;
    return format("%s+%u", symbol->second, address - symbol->first);
}

LoadedProgram load(std::string_view file, Poison poison) {
    ByteReader in = coff::open(file);
    const coff::FileHeader header = coff::read_file_header(in);
    if (!coff::has_magic(file) || !header.f_flags.has(coff::FileFlag::F_EXEC))
        throw DamagedInput();
    const coff::OptionalHeader layout = coff::read_optional_header(in);
    const Model model = header.f_flags.has(coff::FileFlag::F_GEN2) ? Model::m71 : Model::m61;
    LoadedProgram program{Memory(model, poison), layout.entry, layout.tsize,
                          read_symbols(in, header)};

    const std::vector<coff::SectionHeader> sections = coff::read_section_headers(in, header);
    for (const coff::SectionHeader& section : sections)
        if (!section.s_flags.has({STYP_DSECT, STYP_COPY}))
            load_section(program.memory, file, section);
    for (const coff::SectionHeader& section : sections)
        if (section.s_flags.has(STYP_COPY) && section.s_name == ".cinit")
            initialize_variables(program.memory, data_of(file, section));
    return program;
}

} // namespace kavrin::sim
