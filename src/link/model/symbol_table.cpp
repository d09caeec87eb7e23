/*
 * Enters symbols in a deque and indexes them by name through pointers, which stay valid because
 * the deque does not move its elements as it grows. makesym is the common way in for references
 * and definitions: it merges into a known name or adds a new one. DOT symbols go into the deque
 * alone, so they have an id but no lookup by name can find them.
 */
#include "link/model/symbol_table.h"

namespace kavrin::link {
namespace {

constexpr std::size_t max_symbols = 8400;
constexpr std::size_t max_aux_entries = 4200;

// The short key under which the trace shows a name.
int hash_name(std::string_view name) {
    constexpr int key_count = 1021;
    std::uint16_t hash = 0;
    // The sum wraps at 16 bits. For `ab` the hash is 97 * 10 + 98 = 1068, and the key is 1068 %
    // 1021 = 47.
    for (const char c : name)
        hash = static_cast<std::uint16_t>(hash * 10 + static_cast<signed char>(c));
    return hash % key_count;
}

std::string describe(const InputFile& file) {
    if (file.member_name)
        return format("%s (%s)", *file.member_name, file.name);
    return std::string(file.name);
}

// An absolute symbol has its final value at once: an assignment to DOT may use it.
void take_entry(GlobalSymbol& symbol, const coff::SymbolEntry& entry, const InputFile* file) {
    symbol.value = entry.n_value;
    symbol.section_number = entry.n_scnum;
    symbol.type = entry.n_type;
    symbol.storage_class = entry.n_sclass;
    symbol.section = file ? file->section_of(entry) : nullptr;
    if (entry.n_scnum < 0)
        symbol.output_value = entry.n_value;
}

bool is_same_constant(const GlobalSymbol& symbol, const coff::SymbolEntry& entry) {
    return entry.n_scnum == symbol.section_number && entry.n_value == symbol.value &&
           entry.n_type == symbol.type && entry.n_sclass == symbol.storage_class;
}

} // namespace

GlobalSymbol* SymbolTable::lookup_symbol(std::string_view name) const {
    const auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : found->second;
}

GlobalSymbol& SymbolTable::getsym(std::uint32_t id) {
    trace_.print(3, "\n getsym %8x ", id);
    if (id == 0)
        report_.fatal("internal error: negative symbol table id");
    // Ids count from 1, so id 1 is element 0; an id beyond the last makes `at` throw
    // std::out_of_range.
    return symbols_.at(id - 1);
}

GlobalSymbol& SymbolTable::new_symbol(std::string_view name) {
    if (symbols_.size() == max_symbols)
        report_.fatal("internal error: symbol table overflow");
    GlobalSymbol& symbol = symbols_.emplace_back();
    symbol.name = name;
    symbol.id = symbols_.size();
    return symbol;
}

GlobalSymbol& SymbolTable::makesym(const coff::SymbolEntry& entry, const InputFile* file) {
    const std::string_view name = entry.n_name;
    trace_.print(3, "makesym: adding symbol <%s>, numldsyms = %d\n", name, symbols_.size());
    if (GlobalSymbol* known = lookup_symbol(name)) {
        merge(*known, entry, file);
        if (trace_.shows(3))
            trace_.print(3, "     already found: hash = %d\n", hash_name(name));
        return *known;
    }
    GlobalSymbol& symbol = new_symbol(name);
    take_entry(symbol, entry, file);
    // The key views the symbol's own copy of the name, which lives as long as the table; what
    // `name` views need not.
    by_name_.emplace(symbol.name, &symbol);
    if (trace_.shows(3))
        trace_.print(3, "     Not found-- added : hash = %d\n", hash_name(name));
    return symbol;
}

// A reference adds nothing to a known symbol. A definition fills in an undefined one. A second
// definition is an error if the first lies in a section, but an absolute symbol may be repeated if
// all four fields that is_same_constant compares agree. Even after an error the first definition
// stays.
void SymbolTable::merge(GlobalSymbol& symbol, const coff::SymbolEntry& entry,
                        const InputFile* file) {
    if (entry.n_scnum == coff::N_UNDEF)
        return;
    if (!symbol.is_defined()) {
        take_entry(symbol, entry, file);
    } else if (symbol.section) {
        report_.error("symbol %s multiply defined: %s and %s", symbol.name,
                      describe(*symbol.section->file), describe(*file));
    } else if (!is_same_constant(symbol, entry)) {
        report_.error("absolute symbol %s in %s is multiply defined", symbol.name, file->name);
    }
}

GlobalSymbol& SymbolTable::request_symbol(std::string_view name, TypeWord type) {
    return makesym({.n_name = name, .n_type = type, .n_sclass = StorageClass::C_EXT}, nullptr);
}

void SymbolTable::makeaux(GlobalSymbol& symbol, AuxRecord record, std::size_t k) {
    const coff::AuxEntry& entry = record.entry;
    trace_.print(1, "makeaux: %s (%d) : %08x %08x %08x %08x\n", symbol.name, k,
                 entry.get(coff::x_tagndx), entry.get(coff::x_size), entry.get(coff::x_lnnoptr),
                 entry.get(coff::x_endndx));
    if (k < symbol.aux.size()) {
        report_.warning("overwriting aux entry %d of symbol %s", k + 1, symbol.name);
        // The replacement takes over the old id, so aux_count_ goes up only for entries that are
        // really added.
        record.id = symbol.aux[k].id;
        symbol.aux[k] = record;
        return;
    }
    if (aux_count_ == max_aux_entries)
        report_.fatal("internal error: aux table overflow");
    record.id = ++aux_count_;
    symbol.aux.push_back(record);
}

GlobalSymbol& SymbolTable::make_dot_symbol(std::uint32_t offset, const OutputSection& section) {
    // The section number stays N_UNDEF, so is_defined() is false for a DOT symbol; dot_section is
    // what marks it.
    GlobalSymbol& symbol = new_symbol(format(".dot%03d", ++dot_count_));
    symbol.value = offset;
    symbol.dot_section = &section;
    return symbol;
}

} // namespace kavrin::link
