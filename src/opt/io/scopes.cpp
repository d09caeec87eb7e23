/*
 * Keeps one list of symbols per open scope, where a symbol's position is the index by which the
 * input refers to it. make_symbol must be followed by enter_symbol before the next symbol is made,
 * because it takes the current length of the list as the new index.
 */
#include "opt/io/scopes.h"

#include "common/host/format.h"
#include "opt/abort.h"

namespace kavrin::opt {

using enum StorageClass;

// Names point into the input, which outlives every symbol.
Symbol* Scopes::make_symbol(const ifile::SymbolRecord& record, Zone& local_zone) {
    // File-level symbols stay in use from function to function, so they cannot live in a
    // function's zone.
    Zone& zone = lex_level() == file_level ? global_zone_ : local_zone;
    Symbol* symbol = zone.make<Symbol>();
    symbol->name = record.name;
    symbol->otype = record.stype;
    symbol->stype = map_type(record.stype);
    if (record.sclass == C_FIELD && symbol->stype != unsigned_type)
        symbol->stype = int_type;
    symbol->squal = record.squal;
    symbol->oclass = record.sclass;
    symbol->sclass = record.sclass == C_REG ? C_AUTO : record.sclass;
    symbol->sflags = record.scqual;
    symbol->size = static_cast<std::int32_t>(record.size);
    symbol->value = record.value;
    symbol->dims = zone.save(record.dims);
    // Nested blocks are flattened: a symbol at level 4 gets level 2. Its seq is left to
    // RecordWriter::put_symbol.
    symbol->level = std::min(lex_level(), body_level);

    const int index = static_cast<int>(levels_.back().size());
    if (symbol->level != body_level)
        symbol->seq = index;
    if (!symbol->stype.has_tag())
        return symbol;
    if (record.tag.is_none())
        symbol->tag = intern_global_name(record.tag_name);
    else if (record.tag.level == lex_level() && record.tag.index == index)
        symbol->tag = symbol;
    else
        symbol->tag = sym_find(record.tag);
    return symbol;
}

Symbol* Scopes::enter_symbol(Symbol* symbol, LocalSymbols& locals) {
    if (symbol->sclass == C_REGPARM)
        symbol->sclass = C_ARG;
    Symbol* entered = symbol;
    if (lex_level() == file_level) {
        entered = unify_file_symbol(symbol);
    } else {
        if (symbol->sclass == C_EXTREF || symbol->sclass == C_EXT)
            entered = locals.unify_external(symbol);
        if (entered == symbol)
            locals.fn_syms.push_front(symbol);
    }
    // Pushed even when it is an earlier symbol, or all later indexes would be off by one.
    levels_.back().push_back(entered);
    return entered;
}

Symbol* Scopes::unify_file_symbol(Symbol* symbol) {
    if (!symbol->is_static_storage())
        return symbol;
    Symbol*& first = externals_[symbol->name];
    // A declaration with a different type replaces the known one for later lookups; otherwise both
    // indexes lead to the first symbol, which takes the newest flags.
    if (!first || !same_declared_type(*first, *symbol))
        first = symbol;
    first->sflags = symbol->sflags;
    return first;
}

Symbol* Scopes::sym_find(ifile::SymbolRef reference) const {
    const auto [level, index] = reference;
    if (level >= 0 && level <= lex_level() && index < std::ssize(levels_[level]))
        return levels_[level][index];
    std::string message = format("\n\n!!! Error in 'sym_find', level=%d, index=%d, lex=%d !!!\n",
                                 level, index, lex_level());
    if (const Symbol* last = last_file_symbol())
        format_to(message, "!!! Last global symbol was '%s'.\n", last->name);
    optimizer_abort(message);
}

Symbol* Scopes::intern_global_name(std::string_view name) {
    // One symbol serves all uses of the name, so equal tags have equal pointers.
    Symbol*& tag = incomplete_tags_[name];
    if (!tag) {
        tag = global_zone_.make<Symbol>();
        tag->name = name;
        tag->level = -1;
    }
    return tag;
}

} // namespace kavrin::opt
