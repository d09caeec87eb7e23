// The symbols that are in scope. The intermediate file names one by its level (0 the file, 1 the
// parameters, 2 the body, more for inner blocks) and its position within that level.
#pragma once

#include "codegen/input/symbol.h"
#include "common/ifile/records.h"

#include <compare>
#include <deque>
#include <span>
#include <utility>
#include <vector>

namespace kavrin::codegen {

// A symbol of the function being read: the number of its block and its position there.
struct LocalRef {
    int block = 0;
    int index = 0;

    auto operator<=>(const LocalRef&) const = default;
};

class SymbolTable {
public:
    static constexpr int parameter_level = 1;
    static constexpr int body_level = 2;

    // Enters the symbol at the current level. A label takes no position there.
    Symbol& read_symbol_record(const ifile::SymbolRecord& record);
    // Throws DamagedInput when there is no such symbol.
    Symbol& resolve_symbol(ifile::SymbolRef reference) const;

    int level() const { return static_cast<int>(scope_stack_.size()) - 1; }
    int block() const { return scope_stack_.back().block; }
    std::span<Symbol* const> symbols_of_level() const { return scope_stack_.back().symbols; }

    // Those of the function that begins, in order; they are marked as they are declared.
    void set_escaping_locals(std::vector<LocalRef> locals) { escaping_locals_ = std::move(locals); }

    void open_scope();
    // The symbols stay in memory until the function's outermost scope closes.
    void close_scope();

private:
    struct Scope {
        int block = 0;
        std::vector<Symbol*> symbols;
    };

    Symbol* find_symbol(ifile::SymbolRef reference) const;

    std::vector<Scope> scope_stack_ = std::vector<Scope>(1);
    std::deque<Symbol> globals_;
    std::deque<Symbol> locals_;
    std::vector<LocalRef> escaping_locals_;
    int block_counter_ = 0;
    int static_counter_ = 0;
};

} // namespace kavrin::codegen
