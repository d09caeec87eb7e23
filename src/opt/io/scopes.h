// The symbols that the input can refer to at the point being read, by level and index.
#pragma once

#include "opt/ir/symbol_table.h"

#include <vector>

namespace kavrin::opt {

class Scopes {
public:
    explicit Scopes(Zone& global_zone) : global_zone_(global_zone) {}

    // 0 outside a function, 1 among its parameters, 2 in its body, more in nested blocks.
    int lex_level() const { return static_cast<int>(levels_.size()) - 1; }
    void open() { levels_.emplace_back(); }
    void close() { levels_.pop_back(); }

    // The symbol of a record at the current level, as the output is to show it.
    Symbol* make_symbol(const ifile::SymbolRecord& record, Zone& local_zone);

    // Gives the next index of the current level to the symbol, or to an earlier one if that stands
    // for the same object; returns the one that has it.
    Symbol* enter_symbol(Symbol* symbol, LocalSymbols& locals);

    Symbol* sym_find(ifile::SymbolRef reference) const;

    // Null before the first.
    Symbol* last_file_symbol() const { return levels_[0].empty() ? nullptr : levels_[0].back(); }
    const Externals& externals() const { return externals_; }

private:
    Symbol* intern_global_name(std::string_view name);
    Symbol* unify_file_symbol(Symbol* symbol);

    Zone& global_zone_;
    std::vector<std::vector<Symbol*>> levels_{1};
    Externals externals_;
    std::unordered_map<std::string_view, Symbol*> incomplete_tags_;
};

} // namespace kavrin::opt
