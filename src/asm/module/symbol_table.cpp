#include "asm/module/symbol_table.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kavrin::assembler {
namespace {

constexpr int hash_slots = 211;

int hash_name(std::string_view name) {
    std::uint32_t hash = 0;
    for (const char c : name)
        hash = 2 * hash + static_cast<std::int8_t>(c);
    return std::abs(static_cast<std::int32_t>(hash) % hash_slots);
}

} // namespace

void SymbolTable::start_pass2() {
    in_pass2_ = true;
    position_ = {};
    for (Symbol* symbol : in_order_of_entry_)
        symbol->defined_this_pass = false;
}

Symbol& SymbolTable::enter(std::string_view name, Use use) {
    Symbol* symbol = find(name);
    if (!symbol) {
        symbol = &symbols_[name];
        symbol->name = letter_case_ == LetterCase::folded ? to_upper(name) : std::string(name);
        in_order_of_entry_.push_back(symbol);
    }
    if (in_pass2_ && symbol->kind != SymbolKind::cpu_register) {
        symbol->referenced |= use == Use::reference;
        if (recording_)
            symbol->occurrences.push_back(
                {position_.file_letter, position_.line, use == Use::definition});
    }
    return *symbol;
}

Structure& SymbolTable::make_structure() {
    structures_.push_back({NameMap<StructMember>(letter_case_)});
    return structures_.back();
}

std::vector<Symbol*> SymbolTable::in_hash_order(bool (*wanted)(const Symbol&)) const {
    std::array<std::vector<Symbol*>, hash_slots> slots;
    for (Symbol* symbol : in_order_of_entry_)
        if (wanted(*symbol))
            slots[hash_name(symbol->name)].push_back(symbol);
    std::vector<Symbol*> ordered;
    for (const std::vector<Symbol*>& slot : slots)
        ordered.insert(ordered.end(), slot.rbegin(), slot.rend());
    return ordered;
}

std::vector<Symbol*> SymbolTable::in_name_order() const {
    std::vector<Symbol*> ordered = in_order_of_entry_;
    std::ranges::sort(ordered, {}, &Symbol::name);
    return ordered;
}

} // namespace kavrin::assembler
