#include "codegen/input/escapes.h"

namespace kavrin::codegen {

void EscapeScan::enter(const ifile::ScopeRecord& scope) {
    using enum ifile::ScopeKind;
    if (scope.kind == EA || scope.kind == BB) {
        blocks_.push_back(++last_block_);
        positions_.push_back(0);
    } else if (scope.kind == EB && blocks_.size() > 2) {
        blocks_.pop_back();
        positions_.pop_back();
    }
}

void EscapeScan::declare(const ifile::SymbolRecord& symbol) {
    using enum StorageClass;
    if (symbol.sclass == C_LABEL)
        return;
    const LocalRef local{blocks_.back(), positions_.back()++};
    if (symbol.sclass == C_AUTO || symbol.sclass == C_ARG || symbol.sclass == C_REG ||
        symbol.sclass == C_REGPARM)
        automatic_.insert(local);
}

void EscapeScan::follow_statement(ifile::Reader& file) {
    follow(file, Use::none);
}

std::vector<LocalRef> EscapeScan::escaping() const {
    // A holder that escapes lets out what it points at, which may be a holder in turn.
    std::set<LocalRef> escaping = taken_;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [holder, local] : held_) {
            if (handed_on_.contains(holder) || escaping.contains(holder))
                grew |= escaping.insert(local).second;
        }
    }
    return {escaping.begin(), escaping.end()};
}

std::optional<LocalRef> EscapeScan::follow(ifile::Reader& file, Use use,
                                           std::optional<LocalRef> holder) {
    using enum ifile::Op;
    using enum Use;
    const ifile::NodeEntry node = file.next_node();
    // What is not an address does not carry one on.
    if ((use == read_through || use == held) && !node.type.is_pointer())
        use = any;
    const auto follow_child = [&](Use child_use, std::optional<LocalRef> child_holder = {}) {
        return follow(file, child_use, child_holder);
    };

    switch (node.op) {
    case NAME: {
        const std::optional<LocalRef> local = local_of(node.symbol);
        if (local && use == taken && holder)
            held_.emplace_back(*holder, *local);
        else if (local && use == taken)
            taken_.insert(*local);
        else if (local && (use == any || use == held))
            handed_on_.insert(*local);
        return local;
    }
    case UAND:
        follow_child(use == read_through ? read_through : taken,
                     use == held ? holder : std::nullopt);
        return {};
    case UMULT: follow_child(use == taken ? any : read_through); return {};
    case STDOT:
        follow_child(use == taken || use == read_through ? use : any, holder);
        follow_child(any); // the member
        return {};
    case STREF:
        follow_child(use == taken ? any : read_through);
        follow_child(any);
        return {};
    case ASG: {
        const std::optional<LocalRef> target = follow_child(assigned);
        const bool holds = use == none && target && automatic_.contains(*target);
        follow_child(holds ? held : any, holds ? target : std::nullopt);
        return {};
    }
    // The new value of the variable is made from the old one.
    case PLUSASG:
    case MINUSASG:
    case PLUSPLUS:
    case MINMIN:
        follow_child(use == read_through || use == none ? use : any);
        follow_child(any);
        return {};
    case COMMAOP:
        follow_child(use == none ? none : any);
        follow_child(use, holder);
        return {};
    case QUEST:
        follow_child(any); // the condition
        follow_child(use, holder);
        return {};
    case COLON:
    case PLUS:
    case MINUS:
    case SCONV:
    case PCONV:
    case ACONV: break;
    // Only what C cannot write has its address taken here; the names in it count as taken.
    default:
        if (use != taken)
            use = any;
        break;
    }
    if (use == none || use == assigned)
        use = any;
    for (int child = 0; child < info(node.op).children; ++child)
        follow_child(use, holder);
    return {};
}

std::optional<LocalRef> EscapeScan::local_of(ifile::SymbolRef symbol) const {
    if (symbol.level <= 0 || symbol.level >= std::ssize(blocks_))
        return {};
    return LocalRef{blocks_[symbol.level], symbol.index};
}

} // namespace kavrin::codegen
