#include "link/layout/linker_symbols.h"

#include <algorithm>

namespace kavrin::link {
namespace {

constexpr std::uint32_t default_stack_and_heap_size = 0x400;

// Tells the start-up routine that there is no table for it to apply.
constexpr std::uint32_t no_cinit_table = 0xFFFFFFFF;

struct SectionBounds {
    std::string_view section; // also the name of the symbol for its start
    std::string_view end;
};

constexpr SectionBounds section_bounds[] = {
    {".text", "etext"}, {".data", "edata"}, {".bss", "end"}};

void define_linker_symbol(Link& link, std::string_view name, Address value, int section_number) {
    GlobalSymbol* known = link.symbols.lookup_symbol(name);
    GlobalSymbol& symbol = known ? *known : link.symbols.request_symbol(name);
    symbol.storage_class = StorageClass::C_EXT;
    symbol.section_number = section_number;
    symbol.value = symbol.output_value = low_word(value);
    symbol.type = {};
}

void resize_section(Link& link, OutputSection& section, std::uint32_t size) {
    for (const InputSection* input : section.contents) {
        if ((input->has_data() && input->size() != 0) || input->fill) {
            link.report.warning("cannot resize %s, section has initialized definition in %s",
                                section.name, input->file->name);
            return;
        }
    }
    section.size = std::max<Address>(section.size, size);
}

void size_section(Link& link, std::string_view name, std::uint32_t size, std::string_view symbol) {
    OutputSection* section = link.sections.find_output_section(name);
    if (!section || section->contents.empty())
        return;
    if (size == 0)
        size = default_stack_and_heap_size;
    if (link.settings.absolute)
        resize_section(link, *section, size);
    define_linker_symbol(link, symbol, size, coff::N_ABS);
}

const GlobalSymbol* find_defined(Link& link, std::string_view name) {
    const GlobalSymbol* symbol = link.symbols.lookup_symbol(name);
    return symbol && symbol->is_defined() ? symbol : nullptr;
}

} // namespace

void size_stack_and_heap(Link& link) {
    size_section(link, ".stack", link.settings.stack_size, "__STACK_SIZE");
    size_section(link, ".sysmem", link.settings.heap_size, "__SYSMEM_SIZE");
}

void assign_symbol_values(Link& link) {
    for (GlobalSymbol& symbol : link.symbols) {
        symbol.output_value = symbol.value;
        if (symbol.section_number <= 0)
            continue;
        const InputSection& section = *symbol.section;
        const bool is_load_address = symbol.storage_class == StorageClass::C_LOADEXT;
        symbol.section_number = section.output->number;
        symbol.output_value += is_load_address ? load_move(section) : run_move(section);
    }
}

void define_section_symbols(Link& link) {
    if (!link.settings.absolute)
        return;
    const CinitModel model = link.settings.cinit_model;
    bool cinit_defined = false;
    for (const OutputSection* section : link.sections) {
        const Address start = section->run_address;
        for (const SectionBounds& bounds : section_bounds) {
            if (section->name == bounds.section) {
                define_linker_symbol(link, bounds.section, start, section->number);
                define_linker_symbol(link, bounds.end, start + section->size, section->number);
            }
        }
        if (model == CinitModel::rom && section->name == ".cinit") {
            define_linker_symbol(link, "cinit", start, section->number);
            cinit_defined = true;
        }
    }
    if (model != CinitModel::none && !cinit_defined)
        define_linker_symbol(link, "cinit", no_cinit_table, coff::N_ABS);
}

void choose_entry_point(Link& link) {
    const Settings& settings = link.settings;
    const bool is_c_program = settings.cinit_model != CinitModel::none;

    if (settings.entry_name) {
        const std::string_view name = *settings.entry_name;
        link.entry = find_defined(link, name);
        if (link.entry) {
            if (is_c_program && name != c_entry_name)
                link.report.warning("entry point other than %s specified", c_entry_name);
            return;
        }
        // The defaults below still give the program an entry, but not the one that was asked for.
        link.report.warning("entry point symbol %s undefined", name);
    }
    link.entry = find_defined(link, c_entry_name);
    if (link.entry)
        return;
    if (is_c_program)
        link.report.warning("entry point symbol %s undefined", c_entry_name);
    link.entry = find_defined(link, "_main");
}

} // namespace kavrin::link
