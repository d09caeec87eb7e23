#include "opt/regalloc/storage.h"

#include "opt/target/costs.h"
#include "opt/trace/expr_printer.h"

#include <tuple>

namespace kavrin::opt {
namespace {

using enum Op;

// Every use of it is a NAME that the live analysis has seen.
bool is_fully_known(const Symbol& symbol) {
    return !symbol.aliased && symbol.is_candidate() && symbol.is_auto();
}

bool is_link_time_constant(const Node* value, const Options& options) {
    while (value->is(IDENTITY) || is_offset(value) ||
           (value->is(PCONV) && (!value->left->is(ICON) || value->left->value == 0)))
        value = value->left;
    return is_constant(value->op) || (addressed_symbol(value) && !is_far_address(options, value));
}

class ConstantHolders {
public:
    explicit ConstantHolders(Function& fn) : fn_(fn) {
        for (const Symbol* symbol : fn.symbols.cand_list)
            if (is_fully_known(*symbol))
                values_[symbol] = nullptr;
    }

    // Keeps the symbols whose assignments all give one constant.
    void scan_temp_assignments(const Node* node) {
        if (const Symbol* counter = loop_counter(node))
            values_.erase(counter);
        if (!is_store(node->op) || !node->left->is(NAME))
            return;
        const auto holder = values_.find(node->left->symbol);
        if (holder == values_.end())
            return;
        const Node* value = node->right;
        if (node->is(ASG) && (holder->second ? trees_equal(holder->second, value)
                                             : is_link_time_constant(value, fn_.options)))
            holder->second = value;
        else
            values_.erase(holder);
    }

    const Node* value_of(const Symbol* symbol) const {
        const auto holder = values_.find(symbol);
        return holder == values_.end() ? nullptr : holder->second;
    }

    void substitute_temps(Node*& node) {
        if (assigns_variable(node) && value_of(node->left->symbol)) {
            node = node->right;
        } else if (node->is(NAME) && value_of(node->symbol)) {
            node = fn_.trees.copy_tree(value_of(node->symbol));
        } else if (node->left) {
            substitute_temps(node->left);
            if (node->right)
                substitute_temps(node->right);
        }
    }

private:
    Function& fn_;
    SymbolMap<const Node*> values_; // null until an assignment is met
};

void comment_auto_storage(Function& fn, const Symbol& symbol) {
    if (fn.options.interlist || symbol.is_user_variable())
        fn.regalloc_comments.push_back(format("* AUTO\tstorage allocated to %s  %s",
                                              symbol.is_user_variable() ? "variable" : "temp var",
                                              symbol.c_name()));
    fn.trace.print("\t(%d) '%s' remains allocated on the stack.\n", symbol.cand, symbol.name);
}

void comment_shared_storage(Function& fn, const Symbol& guest, const Symbol& host) {
    if (fn.options.interlist || guest.is_user_variable() || host.is_user_variable())
        fn.regalloc_comments.push_back(
            format("*  ---  %s shares AUTO storage with %s", host.c_name(), guest.c_name()));
    fn.trace.print("\tVariable '%s' is coalesced with '%s'\n", guest.name, host.name);
}

// The slots shared so far. A host's row of conflicts grows by the rows of its guests, but a
// candidate not yet placed has its row as the conflicts were found, which hold both ways: so the
// hosts that it may not join are those in its row and the hosts of the guests in its row, and no
// host's row needs to be looked at.
class SharedSlots {
public:
    explicit SharedSlots(CandidateFacts& facts)
        : facts_(facts), hosts_(facts.count), guests_(facts.count), symbols_(facts.count),
          host_of_(facts.count), place_(facts.count) {}

    // A partner in a copy if possible, since the copy then disappears; else the one most used. Of
    // equals, the one kept last.
    Symbol* find_host(const Symbol& guest) const {
        if (!is_fully_known(guest) || facts_.param_copy_set.contains(guest.cand))
            return nullptr;
        const BitSet& conflicts = facts_.conflicts[guest.cand];
        BitSet open = hosts_ - conflicts;
        for (const int cand : (conflicts & guests_))
            open.remove(host_of_[cand]->cand);
        Symbol* best = nullptr;
        const auto rank = [&](const Symbol* host) {
            const bool partner = facts_.preferences[host->cand].contains(guest.cand);
            return std::tuple(partner, partner ? 0 : facts_.cost[host->cand], place_[host->cand]);
        };
        for (const int cand : open) {
            Symbol* host = symbols_[cand];
            if (host->stype == guest.stype && host->size == guest.size &&
                (!best || rank(host) > rank(best)))
                best = host;
        }
        return best;
    }

    void keep(Symbol* symbol, int place) {
        if (!is_fully_known(*symbol))
            return;
        hosts_.add(symbol->cand);
        symbols_[symbol->cand] = symbol;
        place_[symbol->cand] = place;
    }

    void share(Symbol* guest, Symbol* host) {
        guests_.add(guest->cand);
        host_of_[guest->cand] = host;
        facts_.cost[host->cand] += facts_.cost[guest->cand];
        facts_.conflicts[host->cand] |= facts_.conflicts[guest->cand];
        facts_.preferences[host->cand] |= facts_.preferences[guest->cand];
    }

private:
    CandidateFacts& facts_;
    BitSet hosts_;  // kept, and able to share
    BitSet guests_; // put in another's slot
    std::vector<Symbol*> symbols_;
    std::vector<Symbol*> host_of_;
    std::vector<int> place_; // in the list of those kept
};

void redirect_names(Function& fn, const SymbolMap<Symbol*>& hosts) {
    for_each_function_node(fn, [&](Node* node) {
        const auto host = node->is(NAME) ? hosts.find(node->symbol) : hosts.end();
        if (host != hosts.end()) {
            node->text = node->symbol->name;
            node->symbol = host->second;
        }
    });
}

void share_auto_storage(Function& fn, CandidateFacts& facts) {
    SymbolList kept;
    SymbolMap<Symbol*> hosts;
    SharedSlots slots(facts);
    for (Symbol* symbol : fn.symbols.cand_list) {
        Symbol* host = slots.find_host(*symbol);
        if (!host) {
            slots.keep(symbol, static_cast<int>(kept.size()));
            kept.push_back(symbol);
            continue;
        }
        hosts[symbol] = host;
        slots.share(symbol, host);
        // The slot now changes even if its first owner never did.
        host->set_qualifiers({});
        comment_shared_storage(fn, *symbol, *host);
    }
    fn.symbols.cand_list = std::move(kept);
    if (!hosts.empty())
        redirect_names(fn, hosts);
}

void promote_autos(const SymbolList& symbols, const CandidateFacts& facts) {
    for (Symbol* symbol : symbols)
        if (is_fully_known(*symbol) && facts.cost[symbol->cand] > 1)
            symbol->sclass = StorageClass::C_REG;
}

} // namespace

void eliminate_cse_temps(Function& fn) {
    ConstantHolders holders(fn);
    for_each_function_node(fn, [&](const Node* node) { holders.scan_temp_assignments(node); });
    const auto eliminated = std::erase_if(fn.symbols.cand_list, [&](const Symbol* symbol) {
        const Node* value = holders.value_of(symbol);
        if (value && fn.trace)
            fn.trace.print("\n\tEliminating non-register CSE temp: %s = %s\n", symbol->name,
                           expr_text(value));
        return value != nullptr;
    });
    if (eliminated == 0)
        return;
    for (Block* block : fn.cfg)
        for (Stmt& stmt : block->stmts)
            holders.substitute_temps(stmt.tree);
}

void allocate_storage(Function& fn, CandidateFacts& facts) {
    if (fn.trace)
        for (const Symbol* symbol : fn.symbols.cand_list)
            comment_auto_storage(fn, *symbol);
    share_auto_storage(fn, facts);
    promote_autos(fn.symbols.cand_list, facts);
}

} // namespace kavrin::opt
