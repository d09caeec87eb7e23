#include "front/sema/symbol_table.h"

#include "front/model/type_text.h"

#include <utility>

namespace kavrin::front {

using enum StorageClass;

Symbol& SymbolTable::make_symbol(const Name* name, StorageClass sclass, const Type& type) {
    context_.memory.add(MemoryTag::symbols, sizeof(Symbol));
    Symbol& symbol = *arena_.make<Symbol>(name, sclass, type);
    symbol.level = level();
    return symbol;
}

Tag& SymbolTable::make_tag(const Name* name, BasicType kind) {
    const StorageClass sclass = kind == BasicType::T_STRUCT  ? C_STRTAG
                                : kind == BasicType::T_UNION ? C_UNTAG
                                                             : C_ENTAG;
    context_.memory.add(MemoryTag::symbols, sizeof(Tag));
    Tag& tag = *arena_.make<Tag>(Symbol{.name = name, .sclass = sclass, .type = kind});
    tag.type.tag = &tag;
    tag.level = level();
    return tag;
}

Symbol*& SymbolTable::innermost(const Symbol& symbol) {
    return (is_tag(symbol.sclass) ? tags_ : ordinary_)[symbol.name];
}

void SymbolTable::install_symbol(Symbol& symbol) {
    symbol.hidden = std::exchange(innermost(symbol), &symbol);
    installed_.push_back(&symbol);
}

Symbol* SymbolTable::lookup_identifier(const Name* name) {
    const Tag* owner = expected_.member_of;
    Symbol* symbol = owner ? member(*owner, name) : expected_.is_tag ? find_tag(name) : find(name);
    if (!trace_.is_on())
        return symbol;

    if (owner)
        trace_.print("\tlookup member \"%s.%s\" \t", owner->spelling(), name->text);
    else
        trace_.print("\tlookup %s \"%s\" \t", expected_.is_tag ? "tag" : "symbol", name->text);
    if (symbol)
        trace_.append("FOUND [%d,%d]: %s", symbol->level, symbol->record.index,
                      declaration_text(*symbol));
    trace_.append("\n");
    return symbol;
}

bool SymbolTable::is_in_current_scope(const Symbol& symbol) const {
    return symbol.level == level() || (symbol.level == parameter_level && level() == body_level);
}

void SymbolTable::open_scope() {
    scope_starts_.push_back(installed_.size());
    trace_.indent(1);
}

void SymbolTable::close_block_scope() {
    for (const Symbol* symbol : current_scope()) {
        trace_.print("\t---> unlink %s\n", symbol->spelling());
        trace_.trace_symbol(*symbol);
    }
    close_scope();
}

void SymbolTable::close_scope() {
    for (; installed_.size() > scope_starts_.back(); installed_.pop_back())
        innermost(*installed_.back()) = installed_.back()->hidden;
    scope_starts_.pop_back();
    trace_.indent(-1);
}

Symbol* SymbolTable::find_label(const Name* name) {
    Symbol* label = labels_[name];
    trace_.print("\tlookup label \"%s\" \t", name->text);
    if (label)
        trace_.append("FOUND [%d,%d]: L%d", label->level, label->record.index, label->value);
    trace_.append("\n");
    return label;
}

Symbol& SymbolTable::add_label(const Name* name, StorageClass sclass, int number) {
    Symbol& label = make_symbol(name, sclass, BasicType::T_VOID);
    label.level = body_level;
    label.value = number;
    function_labels_.push_back(labels_[name] = &label);
    trace_.print("%s\tDEFINE @%d:\t%s\t%d\n", name->text, label.level, sclass_name(sclass), number);
    return label;
}

void SymbolTable::close_labels() {
    for (const Symbol* label : function_labels_) {
        if (label->sclass == C_ULABEL)
            context_.diagnostics.report(msg::label_undefined, label->spelling());
        labels_[label->name] = nullptr;
        trace_.print("\t---> unlink %s\n", label->spelling());
        trace_.trace_symbol(*label);
    }
    function_labels_.clear();
}

} // namespace kavrin::front
