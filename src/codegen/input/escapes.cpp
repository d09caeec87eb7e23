/*
 * Follows each statement's nodes straight from the file, building no trees, and marks the locals
 * whose address gets away. Scope and symbol records keep the lists of the open blocks up to date,
 * and follow tells each child what its parent does with its value. A name is marked when that use
 * is taken: *&s leaves s alone, p = &s marks it. Records must come in file order, since names are
 * looked up in the blocks open at that moment.
 */
#include "codegen/input/escapes.h"

#include <algorithm>

namespace kavrin::codegen {

// The numbers must come out as SymbolTable::open_scope gives them: the body is 2, the first inner
// block 3, and no number returns within the function.
void EscapeScan::enter(const ifile::ScopeRecord& scope) {
    using enum ifile::ScopeKind;
    if (scope.kind == EA || scope.kind == BB) {
        blocks_.push_back(++last_block_);
        open_.emplace_back();
    } else if (scope.kind == EB && blocks_.size() > 2) {
        blocks_.pop_back();
        open_.pop_back();
    }
}

void EscapeScan::declare(const ifile::SymbolRecord& symbol) {
    // A label has no position in the symbol table, so counting one here would shift the locals
    // after it.
    if (symbol.sclass == StorageClass::C_LABEL)
        return;
    std::vector<int>& symbols = open_.back();
    locals_.push_back({blocks_.back(), static_cast<int>(symbols.size())});
    symbols.push_back(static_cast<int>(locals_.size()) - 1);
    escapes_.push_back(false);
}

void EscapeScan::follow_statement(ifile::Reader& file) {
    follow(file, Use::any);
}

std::vector<LocalRef> EscapeScan::escaping() const {
    std::vector<LocalRef> escaping;
    for (std::size_t local = 0; local < locals_.size(); ++local) {
        if (escapes_[local])
            escaping.push_back(locals_[local]);
    }
    // SymbolTable looks its locals up in this list with a binary search.
    std::ranges::sort(escaping);
    return escaping;
}

void EscapeScan::follow(ifile::Reader& file, Use use) {
    using enum ifile::Op;
    using enum Use;
    // Nodes come parent first, so each case must read exactly its own children, or the next read
    // starts in the wrong place.
    const ifile::NodeEntry node = file.next_node();
    // What is not an address does not carry one on.
    if (use == read_through && !node.type.is_pointer())
        use = any;
    const auto follow_child = [&](Use child_use) { follow(file, child_use); };

    switch (node.op) {
    case NAME:
        if (const int local = local_of(node.symbol); local != no_local && use == taken)
            escapes_[local] = true;
        return;
    case UAND: follow_child(use == read_through ? reached : taken); return;
    // &*p is p itself, whose value may then go anywhere; otherwise p is only read through.
    case UMULT: follow_child(use == taken ? any : read_through); return;
    case STDOT:
        follow_child(use == taken || use == reached || use == read_through ? use : any);
        follow_child(any); // the member
        return;
    case STREF:
        follow_child(use == taken ? any : read_through);
        follow_child(any);
        return;
    case COMMAOP:
        follow_child(any);
        follow_child(use);
        return;
    case QUEST:
        follow_child(any); // the condition
        follow_child(use);
        return;
    case COLON:
    case PLUS:
    case MINUS:
    case SCONV:
    case PCONV:
    case ACONV: break;
    // Only what C cannot write has its address formed here; the names in it count as taken.
    default: use = use == taken || use == reached ? taken : any; break;
    }
    for (int child = 0; child < info(node.op).children; ++child)
        follow_child(use);
}

int EscapeScan::local_of(ifile::SymbolRef symbol) const {
    if (symbol.level <= 0 || symbol.level >= std::ssize(open_))
        return no_local;
    const std::vector<int>& symbols = open_[symbol.level];
    return symbol.index >= 0 && symbol.index < std::ssize(symbols) ? symbols[symbol.index]
                                                                   : no_local;
}

} // namespace kavrin::codegen
