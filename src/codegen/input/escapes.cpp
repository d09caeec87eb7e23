#include "codegen/input/escapes.h"

#include <algorithm>

namespace kavrin::codegen {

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
    using enum StorageClass;
    if (symbol.sclass == C_LABEL)
        return;
    std::vector<int>& symbols = open_.back();
    locals_.push_back({blocks_.back(), static_cast<int>(symbols.size())});
    symbols.push_back(static_cast<int>(locals_.size()) - 1);
    facts_.push_back(0);
    automatic_.push_back(symbol.sclass == C_AUTO || symbol.sclass == C_ARG ||
                         symbol.sclass == C_REG || symbol.sclass == C_REGPARM);
}

void EscapeScan::follow_statement(ifile::Reader& file) {
    follow(file, Use::none);
}

std::vector<LocalRef> EscapeScan::escaping() const {
    std::vector<bool> escapes(locals_.size());
    for (std::size_t local = 0; local < locals_.size(); ++local)
        escapes[local] = (facts_[local] & address_anywhere) != 0;
    // Along every chain of holders, each one whose value goes anywhere, or whose own address is
    // formed and so may be read through pointers that are not followed, lets out what it holds.
    for (const auto& [holder, local] : held_) {
        if ((facts_[holder] & (address_formed | value_anywhere)) != 0)
            escapes[local] = true;
    }
    std::vector<LocalRef> escaping;
    for (std::size_t local = 0; local < locals_.size(); ++local) {
        if (escapes[local])
            escaping.push_back(locals_[local]);
    }
    std::ranges::sort(escaping);
    return escaping;
}

int EscapeScan::follow(ifile::Reader& file, Use use, int holder) {
    using enum ifile::Op;
    using enum Use;
    const ifile::NodeEntry node = file.next_node();
    // What is not an address does not carry one on.
    if ((use == read_through || use == held) && !node.type.is_pointer())
        use = any;
    const auto follow_child = [&](Use child_use, int child_holder = no_local) {
        return follow(file, child_use, child_holder);
    };

    switch (node.op) {
    case NAME: {
        const int local = local_of(node.symbol);
        if (local == no_local)
            return local;
        std::uint8_t& facts = facts_[local];
        if (use == taken && holder != no_local) {
            held_.emplace_back(holder, local);
            facts |= address_formed;
        } else if (use == taken) {
            facts |= address_anywhere | address_formed;
        } else if (use == reached) {
            facts |= address_formed;
        } else if (use == any || use == held) {
            facts |= value_anywhere;
        }
        return local;
    }
    case UAND:
        follow_child(use == read_through ? reached : taken, use == held ? holder : no_local);
        return no_local;
    case UMULT: follow_child(use == taken ? any : read_through); return no_local;
    case STDOT:
        follow_child(use == taken || use == reached || use == read_through ? use : any, holder);
        follow_child(any); // the member
        return no_local;
    case STREF:
        follow_child(use == taken ? any : read_through);
        follow_child(any);
        return no_local;
    case ASG: {
        const int target = follow_child(assigned);
        const bool holds = use == none && target != no_local && automatic_[target];
        follow_child(holds ? held : any, holds ? target : no_local);
        return no_local;
    }
    // The new value of the variable is made from the old one.
    case PLUSASG:
    case MINUSASG:
    case PLUSPLUS:
    case MINMIN:
        follow_child(use == read_through || use == none ? use : any);
        follow_child(any);
        return no_local;
    case COMMAOP:
        follow_child(use == none ? none : any);
        follow_child(use, holder);
        return no_local;
    case QUEST:
        follow_child(any); // the condition
        follow_child(use, holder);
        return no_local;
    case COLON:
    case PLUS:
    case MINUS:
    case SCONV:
    case PCONV:
    case ACONV: break;
    // Only what C cannot write has its address formed here; the names in it count as taken.
    default: use = use == taken || use == reached ? taken : any; break;
    }
    if (use == none || use == assigned)
        use = any;
    for (int child = 0; child < info(node.op).children; ++child)
        follow_child(use, holder);
    return no_local;
}

int EscapeScan::local_of(ifile::SymbolRef symbol) const {
    if (symbol.level <= 0 || symbol.level >= std::ssize(open_))
        return no_local;
    const std::vector<int>& symbols = open_[symbol.level];
    return symbol.index >= 0 && symbol.index < std::ssize(symbols) ? symbols[symbol.index]
                                                                   : no_local;
}

} // namespace kavrin::codegen
