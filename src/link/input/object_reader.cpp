#include "link/input/object_reader.h"

namespace kavrin::link {
namespace {

using enum StorageClass;
using enum coff::FileFlag;

constexpr bool is_global(StorageClass sclass) {
    return sclass == C_EXT || sclass == C_EXTREF || sclass == C_LOADEXT;
}

class ObjectReader {
public:
    ObjectReader(Link& link, InputFile& file)
        : link_(link), report_(link.report), file_(file), in_(file.reader()) {}

    void load();

private:
    void read_file_header();
    void check_target_flags();
    void read_section_headers();
    void read_string_table();
    void psymtab();
    InputSymbol& read_symbol(std::uint32_t index);
    void read_aux_entries(const InputSymbol& symbol);
    void enter_global(InputSymbol& symbol);
    std::uint32_t end_of_members(const InputSymbol& tag);

    // "library rts.lib, member boot.obj" or "file main.obj"
    std::string description() const {
        if (file_.member_name)
            return format("library %s, member %s", file_.name, *file_.member_name);
        return format("file %s", file_.name);
    }

    Link& link_;
    Reporter& report_;
    InputFile& file_;
    ByteReader in_;
    std::string_view string_table_;
};

void ObjectReader::load() {
    read_file_header();
    check_target_flags();
    read_section_headers();
    read_string_table();
    psymtab();
    if (file_.header.f_flags.has(F_RELFLG))
        report_.warning("%s has no relocation information", description());
}

void ObjectReader::read_file_header() {
    if (in_.remaining() < coff::FileHeader::size)
        report_.fatal("can't read file header of file %s", file_.name);
    file_.header = coff::read_file_header(in_);
    if (file_.header.f_magic != coff::KAVRINMAGIC)
        report_.fatal("%s is of unknown type", description());
}

void ObjectReader::check_target_flags() {
    if (file_.header.f_flags.has(F_GEN2) != link_.files.front().header.f_flags.has(F_GEN2))
        report_.error("linking files for incompatible targets (%s)", description());
}

void ObjectReader::read_section_headers() {
    try {
        for (coff::SectionHeader& header : coff::read_section_headers(in_, file_.header))
            file_.sections.push_back({std::move(header), &file_});
    } catch (const DamagedInput&) {
        file_.sections.clear();
    }
    if (file_.sections.empty())
        report_.fatal("fail to read section headers of file %s", file_.name);
}

void ObjectReader::read_string_table() {
    try {
        string_table_ = coff::read_string_table(in_, file_.header);
    } catch (const DamagedInput&) {
        report_.fatal("fail to read string table of file %s", file_.name);
    }
}

void ObjectReader::psymtab() {
    const coff::FileHeader& header = file_.header;
    link_.trace.print(1, "Attempting sym tab seek to %u\n", header.f_symptr);
    if (header.f_symptr > file_.bytes.size())
        report_.fatal("fail to seek to symbol table of file %s", file_.name);
    in_.seek(header.f_symptr);
    link_.trace.print(2, "psymtab: *** file=<%s>   numsyms=%u\n", file_.name, header.f_nsyms);

    std::uint32_t local_count = 0;
    std::uint32_t members_end = 0; // the members of a tag are copied, never examined
    for (std::uint32_t index = 0; index < header.f_nsyms;) {
        InputSymbol& symbol = read_symbol(index);
        const StorageClass sclass = symbol.entry.n_sclass;
        if (index >= members_end) {
            link_.trace.print(3, "      Symbol: \"%s\"\n", symbol.entry.n_name);
            file_.rel_symbol_count += is_global(sclass) || sclass == C_STAT || sclass == C_LOADSTAT;
            if (is_global(sclass))
                enter_global(symbol);
            else if (is_tag(sclass))
                members_end = end_of_members(symbol);
        }
        const std::uint32_t entries = 1 + symbol.entry.n_numaux;
        local_count += symbol.stays_in_block ? entries : 0;
        index += entries;
    }
    link_.trace.print(2, "    --- %d rel symbols, %u loc symbols found in %s\n",
                      file_.rel_symbol_count, local_count, file_.name);
}

InputSymbol& ObjectReader::read_symbol(std::uint32_t index) {
    std::optional<coff::SymbolEntry> entry;
    try {
        entry = coff::read_symbol(in_, string_table_);
    } catch (const coff::BadNameOffset&) {
        if (string_table_.empty())
            report_.fatal("no string table in file %s", file_.name);
    } catch (const DamagedInput&) {
    }
    if (!entry || entry->n_scnum > file_.header.f_nscns)
        report_.fatal("fail to read symbol table of file %s", file_.name);

    const auto first_aux = static_cast<std::uint32_t>(file_.aux_entries.size());
    InputSymbol& symbol = file_.symbols.emplace_back(InputSymbol{*entry, index, first_aux});
    read_aux_entries(symbol);
    return symbol;
}

void ObjectReader::read_aux_entries(const InputSymbol& symbol) {
    for (std::uint32_t k = 1; k <= symbol.entry.n_numaux; ++k) {
        if (in_.remaining() >= coff::AuxEntry::size && symbol.index + k < file_.header.f_nsyms)
            file_.aux_entries.push_back(coff::read_aux(in_, symbol.entry));
        else if (is_global(symbol.entry.n_sclass))
            report_.fatal("fail to read aux entries of file %s", file_.name);
        else if (k == 1)
            report_.fatal("fail to read aux entries of %s", file_.name);
        else
            report_.fatal("fail to skip the aux entry of %s", file_.name);
    }
}

void ObjectReader::enter_global(InputSymbol& symbol) {
    const coff::SymbolEntry& entry = symbol.entry;
    GlobalSymbol& global = link_.symbols.makesym(entry, &file_);
    const bool defines_it = entry.n_scnum > 0 && global.section == file_.section_of(entry);

    symbol.global = &global;
    symbol.stays_in_block = defines_it && entry.n_type.is_function() && !global.kept_among_locals;
    global.kept_among_locals |= symbol.stays_in_block;

    std::size_t k = 0;
    for (const coff::AuxEntry& aux : file_.aux_of(symbol))
        link_.symbols.makeaux(global, {aux, &file_, entry.n_type}, k++);
}

std::uint32_t ObjectReader::end_of_members(const InputSymbol& tag) {
    if (tag.entry.n_numaux == 0)
        return 0;
    const std::uint32_t end = file_.aux_of(tag).front().get(coff::x_endndx);
    if (end > file_.header.f_nsyms)
        report_.fatal("fail to skip the mem of struct of %s", file_.name);
    return end;
}

} // namespace

void load_object_file(Link& link, Source source, std::optional<std::string_view> member_name) {
    if (member_name)
        link.trace.print(2, "Loading member %s from %s\n", *member_name, source.name);
    else
        link.trace.print(2, "Loading object file %s\n", source.name);

    link.files.push_back({source.name, member_name, link.files.size(), source.bytes});
    ObjectReader(link, link.files.back()).load();
}

} // namespace kavrin::link
