/*
 * Makes symbols for one function, finds a single symbol for all matching declarations of an
 * external, and sorts fresh symbols into the lists that phases read. unify_external and
 * import_external both ask find_external first, which tries the file's table before the
 * function's; only the function's table is written here. split empties the two fresh lists, so it
 * can run again after more symbols are made.
 */
#include "opt/ir/symbol_table.h"

#include "common/host/format.h"

namespace kavrin::opt {

using enum StorageClass;

std::int32_t symbol_bits(const Symbol& symbol) {
    if (is_tag(symbol.sclass) || symbol.sclass == C_FIELD)
        return symbol.size;
    Type type = symbol.stype;
    // An array of pointers stops at the pointer and gives word_bits; an array of structures goes
    // down to the structure and gives its tag's size.
    while (type.is_derived() && !type.is_pointer())
        type = type.inner();
    return !type.is_derived() && symbol.tag ? symbol.tag->size : word_bits;
}

bool same_declared_type(const Symbol& a, const Symbol& b) {
    return a.stype.node_part() == b.stype.node_part() && a.is_volatile() == b.is_volatile();
}

Symbol* LocalSymbols::copy_symbol(const Symbol& symbol, std::string_view name) {
    Symbol* copy = zone_.make<Symbol>();
    *copy = symbol;
    copy->name = zone_.save(name);
    copy->seq = unnumbered;
    copy->dims = zone_.save(symbol.dims);
    return copy;
}

Symbol* LocalSymbols::make_temp(char letter, std::int32_t size, Type type,
                                std::optional<int> number) {
    Symbol* temp = zone_.make<Symbol>();
    // Only an unnumbered temporary advances the counter, which all letters share: after t$1 the
    // next may be s$2.
    temp->name = zone_.save(format("%c$%d", letter, number ? *number : ++temp_counter_));
    temp->stype = temp->otype = type == enum_type ? int_type : type;
    temp->sclass = temp->oclass = C_AUTO;
    temp->size = is_scalar(type) || size <= 0 ? word_bits : size;
    temp->level = body_level;
    temp->aliased = false;
    temp_syms.push_front(temp);
    return temp;
}

Symbol* LocalSymbols::find_external(const Symbol& declaration) const {
    for (const Externals* scope : {&file_externals_, &externals_}) {
        const auto found = scope->find(declaration.name);
        if (found != scope->end() && same_declared_type(*found->second, declaration))
            return found->second;
    }
    return nullptr;
}

Symbol* LocalSymbols::unify_external(Symbol* declaration) {
    if (Symbol* earlier = find_external(*declaration))
        return earlier;
    // Replaces an entry of the same name whose type or volatility differs.
    externals_[declaration->name] = declaration;
    return declaration;
}

Symbol* LocalSymbols::import_external(const Symbol& declaration) {
    if (Symbol* earlier = find_external(declaration))
        return earlier;
    Symbol* copy = copy_symbol(declaration, declaration.name);
    copy->level = body_level;
    // The copied flag describes the function it came from, not this one.
    copy->aliased = true;
    added_syms.push_front(copy);
    return unify_external(copy);
}

SymbolList& LocalSymbols::list_for(const Symbol& symbol) {
    switch (symbol.sclass) {
    case C_AUTO: return is_scalar(symbol.stype) && !symbol.is_volatile() ? cand_list : memory_syms;
    case C_EXT:
    case C_EXTREF: return memory_syms;
    case C_STAT:
    case C_USTATIC: return static_syms;
    default: return symbol.level == parameter_level ? memory_syms : other_syms;
    }
}

void LocalSymbols::split() {
    for (SymbolList* fresh : {&fn_syms, &temp_syms}) {
        // Pushing to the front reverses the order: a, b, c arrive as c, b, a.
        for (Symbol* symbol : *fresh)
            list_for(*symbol).push_front(symbol);
        fresh->clear();
    }
}

} // namespace kavrin::opt
