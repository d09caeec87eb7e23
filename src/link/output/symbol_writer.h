// Builds the output's symbol table: a block for each input file, then a block of the globals.
//
// A file's block has its entries in their own order, without those of globals; only a global
// function stays, because its debugging entries follow it. Entries refer to one another by index,
// so every input index is mapped to its output index, that of a dropped entry to the next one kept.
#pragma once

#include "common/coff/writer.h"
#include "link/model/link.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace kavrin::link {

// What a relocation entry or a line number needs to know of the symbol that it names.
struct SymbolSlot {
    std::uint32_t move = 0; // value after the link less value before
    std::uint32_t output_index = 0;
    bool defined = false;
    bool was_undefined = false; // in this file
    bool has_aux_here = false;  // it is written in this file's block, with an auxiliary entry
};

// By input symbol index; empty where no such entry may point.
using SlotTable = std::vector<std::optional<SymbolSlot>>;

class SymbolWriter {
public:
    explicit SymbolWriter(Link& link);

    // Adds the block of the next file in load order, and lists the undefined symbols it uses.
    SlotTable plocsyms(const InputFile& file);
    void set_line_pointer(const SymbolSlot& function, std::uint32_t file_offset);
    void add_global_block();

    bool found_undefined() const { return !listed_undefined_.empty(); }
    std::uint32_t entry_count() const { return entries_.size() / coff::SymbolEntry::size; }

    // Hands over the entries with the string table behind them.
    std::string finish();

private:
    // The fields of a symbol's auxiliary entries that hold indexes.
    struct IndexFields {
        bool tag = false;
        bool end = false;
    };

    static IndexFields index_fields(const coff::SymbolEntry& entry);

    SymbolSlot add_global_reference(const InputFile& file, const InputSymbol& symbol);
    std::optional<SymbolSlot> add_local(const InputFile& file, const InputSymbol& symbol);
    void write_global(const GlobalSymbol& symbol);
    void write_entry(const coff::SymbolEntry& entry);
    void write_aux(coff::AuxEntry aux, IndexFields fields, TypeWord type, const InputFile& file);
    std::uint32_t output_index(const InputFile& file, std::uint32_t input_index) const;
    void patch_file_chain();
    void patch(std::uint32_t index, std::size_t offset, std::uint32_t value);
    void report_undefined(const GlobalSymbol& symbol, const InputFile& file);

    Link& link_;
    std::vector<std::vector<std::uint32_t>> index_maps_; // by load order, then by input index
    std::vector<std::uint32_t> global_indexes_;          // by symbol id
    std::string entries_;
    coff::StringTable strings_;
    std::optional<std::uint32_t> pending_file_entry_; // the last .file, which points to the next
    std::unordered_set<const GlobalSymbol*> listed_undefined_;
};

} // namespace kavrin::link
