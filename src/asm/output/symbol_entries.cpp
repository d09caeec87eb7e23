/*
 * Collects the symbol entries of the object file in two tables and the long names in a string
 * table. Entries of both tables pass through store(), which copies the name, assigns the index and
 * checks the limits; write() puts out table A, table B and then the strings.
 */
#include "asm/output/symbol_entries.h"

#include "asm/module/sections.h"
#include "common/host/format.h"
#include "common/host/path_names.h"

namespace kavrin::assembler {
namespace {

// Compared with the count of one table at a time, auxiliary entries included.
constexpr std::uint32_t max_table_entries = 72000;
constexpr std::size_t max_string_table_size = 63904; // 63900 bytes of names behind the size

} // namespace

std::int16_t section_number(const Value& value) {
    if (value.lies_in_a_section())
        return value.section->number;
    return value.is_absolute() ? coff::N_ABS : coff::N_UNDEF;
}

void SymbolEntries::make_symbol_entry(Symbol& symbol, StorageClass sclass) {
    Entry entry;
    entry.n_name = symbol.name;
    entry.n_value = symbol.value.bits;
    // An undefined symbol gets N_UNDEF whatever its value holds.
    entry.n_scnum = symbol.is_undefined() ? coff::N_UNDEF : section_number(symbol.value);
    entry.n_sclass = sclass;
    if (entry.n_scnum == coff::N_ABS)
        entry.n_type = BasicType::T_INT;
    // Relocations find the symbol through this index, and has_entry keeps make_optional_entry()
    // from adding a second one.
    symbol.entry_index = store_symbol_entry(entry).index;
    symbol.has_entry = true;
}

void SymbolEntries::make_optional_entry(Symbol& symbol, StorageClass sclass) {
    if (keeps_local_symbols_ && !symbol.has_entry)
        make_symbol_entry(symbol, sclass);
}

void SymbolEntries::make_file_symbol(std::string_view path) {
    Entry entry;
    entry.n_name = ".file";
    entry.n_scnum = coff::N_DEBUG;
    entry.n_sclass = StorageClass::C_FILE;
    entry.n_numaux = 1;
    entry.aux.set_x_fname(file_part(path));
    store_symbol_entry(entry);
}

std::uint16_t SymbolEntries::short_index(std::uint32_t index) const {
    // Indexes from own_section upwards cannot be used for a symbol, as that value marks a
    // relocation against its own section. The count needed is one more than the index.
    if (index >= coff::Relocation::own_section)
        fail_too_many(index + 1);
    return static_cast<std::uint16_t>(index);
}

void SymbolEntries::write(ByteWriter& out) const {
    for (const Table* table : {&table_a_, &table_b_}) {
        for (const Entry& entry : table->entries) {
            coff::write(out, entry, entry.name_offset);
            if (entry.n_numaux != 0)
                coff::write(out, entry.aux);
        }
    }
    strings_.write(out);
}

Entry& SymbolEntries::store(Table& table, const Entry& entry) {
    Entry& stored = table.entries.emplace_back(entry);
    // The view is pointed at a copy owned here, because the caller's text may be gone before
    // write(). Growing a deque at its end leaves references to earlier elements valid.
    stored.n_name = names_.emplace_back(entry.n_name);
    // A name of exactly short_name_length characters still fits in the entry and needs no string.
    if (entry.n_name.size() > coff::short_name_length)
        stored.name_offset = add_string(entry.n_name);
    stored.index = table.count;
    // With a count of 5, an entry with one auxiliary entry gets index 5 and the next one gets 7.
    table.count += 1 + entry.n_numaux;
    if (table.count > max_table_entries)
        fail_too_many(table.count);
    return stored;
}

std::uint32_t SymbolEntries::add_string(std::string_view name) {
    const std::uint32_t offset = strings_.add(name);
    if (strings_.size() > max_string_table_size)
        throw FatalError{">> String table larger than PC Segment size\n"};
    return offset;
}

void SymbolEntries::fail_too_many(std::uint32_t needed) const {
    throw FatalError{format(">> Too many symbols (%u), aborting%s\n", needed,
                            keeps_local_symbols_ ? "  (Assemble without the -s option)" : "")};
}

} // namespace kavrin::assembler
