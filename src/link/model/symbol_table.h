// The global symbols: those that objects define or refer to, those that options and command files
// name, and the linker's own. They are kept, and written, in the order of their first mention.
#pragma once

#include "link/model/input_file.h"
#include "link/model/reporter.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace kavrin::link {

struct AuxRecord {
    coff::AuxEntry entry;
    const InputFile* file = nullptr; // the indexes in `entry` point into its symbol table
    TypeWord type;                   // of the symbol entry it came with, which gives its layout
    std::uint32_t id = 0;
};

struct GlobalSymbol {
    std::string name;
    std::uint32_t id = 0; // counted from 1
    std::uint32_t value = 0;
    // The defining file's section number, until assign_symbol_values makes it the output's.
    int section_number = coff::N_UNDEF;
    TypeWord type;
    StorageClass storage_class = StorageClass::C_NULL;
    const InputSection* section = nullptr;
    std::vector<AuxRecord> aux;

    // A function is written among its file's debugging entries, where a debugger looks for it.
    bool kept_among_locals = false;

    // Set for a DOT symbol, which marks the offset `value` in this section and is never written.
    const OutputSection* dot_section = nullptr;

    std::uint32_t output_value = 0;

    bool is_defined() const { return section_number != coff::N_UNDEF; }
    bool is_dot() const { return dot_section != nullptr; }
};

class SymbolTable {
public:
    SymbolTable(Reporter& report, const Trace& trace) : report_(report), trace_(trace) {}

    GlobalSymbol* lookup_symbol(std::string_view name) const;
    GlobalSymbol& getsym(std::uint32_t id);

    // Enters a reference or a definition; of two definitions the first stays. Only a reference may
    // come without a file.
    GlobalSymbol& makesym(const coff::SymbolEntry& entry, const InputFile* file);

    // Enters an undefined external, unless the name is known.
    GlobalSymbol& request_symbol(std::string_view name, TypeWord type = {});

    // Stores the symbol's auxiliary entry number `k`, counted from 0; those before it exist.
    void makeaux(GlobalSymbol& symbol, AuxRecord record, std::size_t k);

    GlobalSymbol& make_dot_symbol(std::uint32_t offset, const OutputSection& section);

    auto begin() { return symbols_.begin(); }
    auto end() { return symbols_.end(); }
    std::size_t size() const { return symbols_.size(); }

private:
    GlobalSymbol& new_symbol(std::string_view name);
    void merge(GlobalSymbol& symbol, const coff::SymbolEntry& entry, const InputFile* file);

    Reporter& report_;
    const Trace& trace_;
    std::deque<GlobalSymbol> symbols_;
    std::unordered_map<std::string_view, GlobalSymbol*> by_name_;
    std::uint32_t aux_count_ = 0;
    int dot_count_ = 0;
};

} // namespace kavrin::link
