// The object file's symbol table, as it grows. An entry of table A has its index from the start.
// Table B follows it in the file; it takes the debugging entries of external variables, to which
// nothing refers by index.
#pragma once

#include "asm/module/symbol_table.h"
#include "common/coff/writer.h"

#include <deque>
#include <string>

namespace kavrin::assembler {

struct Entry : coff::SymbolEntry {
    coff::AuxEntry aux; // counts when n_numaux is 1
    std::uint32_t index = 0;
    std::uint32_t name_offset = 0; // in the string table
};

// The section number that an entry has for this value.
std::int16_t section_number(const Value& value);

class SymbolEntries {
public:
    explicit SymbolEntries(bool keeps_local_symbols) : keeps_local_symbols_(keeps_local_symbols) {}

    // The index that the next entry of table A gets.
    std::uint32_t next_index() const { return table_a_.count; }
    std::uint32_t count() const { return table_a_.count + table_b_.count; }

    // The name is copied. The stored entry stays in place, and may be completed later.
    Entry& store_symbol_entry(const Entry& entry) { return store(table_a_, entry); }
    Entry& store_table_b_entry(const Entry& entry) { return store(table_b_, entry); }

    void make_symbol_entry(Symbol& symbol, StorageClass sclass);
    // Only under -s, and only for a symbol that has none yet.
    void make_optional_entry(Symbol& symbol, StorageClass sclass);
    void make_file_symbol(std::string_view path);

    // The index as a relocation entry holds it.
    std::uint16_t short_index(std::uint32_t index) const;

    // With the string table.
    void write(ByteWriter& out) const;

private:
    struct Table {
        std::deque<Entry> entries;
        std::uint32_t count = 0; // auxiliary entries included
    };

    Entry& store(Table& table, const Entry& entry);
    std::uint32_t add_string(std::string_view name);
    [[noreturn]] void fail_too_many(std::uint32_t needed) const;

    Table table_a_;
    Table table_b_;
    std::deque<std::string> names_;
    coff::StringTable strings_;
    bool keeps_local_symbols_;
};

} // namespace kavrin::assembler
