#include "opt/regalloc/packer.h"

#include "opt/target/assign_order.h"
#include "opt/target/preferences.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace kavrin::opt {
namespace {

// A single reference costs no more in memory.
constexpr std::int64_t least_cost_for_register = 2;

struct Contender {
    Symbol* symbol;
    RegisterOptions options;
    std::int64_t cost;

    // Of its neighbours: those still in the graph that conflict with it and accept one of its
    // registers.
    int degree = 0;
    std::array<int, target::register_count> accepting{};
    RegisterSet neighbour_mask;

    bool is_assured(RegisterSet wanted, int count) const {
        return degree < count || !(wanted - neighbour_mask).empty();
    }

    void count_neighbour(const Contender& neighbour, int change) {
        degree += change;
        for (const Register reg : neighbour.options.acceptable) {
            if ((accepting[number_of(reg)] += change) > 0)
                neighbour_mask.add(reg);
            else
                neighbour_mask.remove(reg);
        }
    }

    double priority() const { return static_cast<double>(cost) / degree / degree; }
};

// Namesakes from different blocks go in the order of the list.
bool named_before(const Contender* a, const Contender* b) {
    return std::tie(a->symbol->name, a) < std::tie(b->symbol->name, b);
}

struct Cheaper {
    bool operator()(const Contender* a, const Contender* b) const {
        return a->cost != b->cost ? a->cost < b->cost : named_before(a, b);
    }
};

class StoragePacker {
public:
    StoragePacker(std::vector<Contender>& contenders, CandidateFacts& facts, Trace& trace)
        : facts_(facts), trace_(trace), in_graph_(facts.count) {
        for (Contender& contender : contenders)
            in_graph_[contender.symbol->cand] = &contender;
        for (Contender& contender : contenders)
            for_each_neighbour(contender,
                               [&](Contender& other) { contender.count_neighbour(other, 1); });
        for (Contender& contender : contenders)
            rank(contender);
    }

    // The one to be served first comes first.
    std::vector<Contender*> order() {
        while (pick_assured_preferred() || pick_assured_acceptable() || pick_sacrifice()) {
        }
        trace_.print("\t%4d vars were assured a preferred register (cost: %d),\n", preferred_.count,
                     preferred_.cost);
        trace_.print("\t%4d vars were assured an acceptable register (cost: %d),\n",
                     acceptable_.count, acceptable_.cost);
        trace_.print("\t%4d vars had to be sacrificed (cost: %d).\n", sacrificed_.count,
                     sacrificed_.cost);
        return {removed_.rbegin(), removed_.rend()};
    }

private:
    struct Total {
        int count = 0;
        std::int64_t cost = 0;
    };

    template <class Visit>
    void for_each_neighbour(const Contender& contender, Visit visit) {
        for (const int cand : facts_.conflicts[contender.symbol->cand]) {
            Contender* other = in_graph_[cand];
            if (other && other->options.acceptable.intersects(contender.options.acceptable))
                visit(*other);
        }
    }

    // Neighbours only ever go, so whoever is assured stays so.
    void rank(Contender& contender) {
        const RegisterOptions& options = contender.options;
        if (contender.is_assured(options.preferred, options.pref_count))
            assured_preferred_.insert(&contender);
        if (contender.is_assured(options.acceptable, options.acceptable.size()))
            assured_acceptable_.insert(&contender);
    }

    bool pick_assured_preferred() {
        if (assured_preferred_.empty())
            return false;
        Contender& choice = **assured_preferred_.begin();
        facts_.assured_set.add(choice.symbol->cand);
        remove_from_graph(choice, preferred_, "is assured a preferred register");
        return true;
    }

    bool pick_assured_acceptable() {
        if (assured_acceptable_.empty())
            return false;
        remove_from_graph(**assured_acceptable_.begin(), acceptable_,
                          "is assured an acceptable register");
        return true;
    }

    bool pick_sacrifice() {
        Contender* choice = nullptr;
        for (Contender* other : in_graph_)
            if (other && (!choice || other->priority() < choice->priority() ||
                          (other->priority() == choice->priority() && named_before(other, choice))))
                choice = other;
        if (choice)
            remove_from_graph(*choice, sacrificed_, "has been sacrificed by priority");
        return choice != nullptr;
    }

    void remove_from_graph(Contender& contender, Total& total, std::string_view reason) {
        trace_.print("\t'%s' %s\n", contender.symbol->name, reason);
        ++total.count;
        total.cost += contender.cost;
        removed_.push_back(&contender);
        in_graph_[contender.symbol->cand] = nullptr;
        assured_preferred_.erase(&contender);
        assured_acceptable_.erase(&contender);
        for_each_neighbour(contender, [&](Contender& other) {
            other.count_neighbour(contender, -1);
            rank(other);
        });
    }

    CandidateFacts& facts_;
    Trace& trace_;
    std::vector<Contender*> in_graph_; // by candidate number
    std::set<Contender*, Cheaper> assured_preferred_;
    std::set<Contender*, Cheaper> assured_acceptable_;
    std::vector<Contender*> removed_;
    Total preferred_;
    Total acceptable_;
    Total sacrificed_;
};

// Takes those that are worth a register, and can have one, off `cand_list`.
std::vector<Contender> select_contenders(Function& fn, CandidateFacts& facts) {
    std::vector<Contender> contenders;
    for (Symbol* symbol : std::exchange(fn.symbols.cand_list, {})) {
        const int cand = symbol->cand;
        if (symbol->is_candidate() && facts.cost[cand] == 0) {
            fn.trace.print("\tNo references in the function for (%d) '%s'\n", cand, symbol->name);
            continue;
        }
        RegisterOptions options;
        if (symbol->is_candidate() && facts.cost[cand] >= least_cost_for_register)
            options = target_reg_candidate(*symbol, facts, fn.options);
        if (options.acceptable.empty())
            fn.symbols.cand_list.push_front(symbol);
        else
            contenders.push_back({symbol, options, facts.cost[cand]});
    }
    return contenders;
}

// A candidate comes to want the registers that its partners in copies want.
void propagate_reg_prefs(const Function& fn, CandidateFacts& facts,
                         const std::vector<Contender*>& order) {
    RegisterPreferences preferences(fn, facts);
    for (const Contender* to : order) {
        const BitSet& partners = facts.preferences[to->symbol->cand];
        if (partners.empty())
            continue;
        for (const Contender* from : order)
            if (partners.contains(from->symbol->cand))
                preferences.copy_reg_pref(*from->symbol, *to->symbol,
                                          from->options.preferred & to->options.preferred);
    }
}

void trace_conflicts(Trace& trace, const CandidateFacts& facts,
                     const std::vector<Contender*>& order) {
    trace.print("\n\t----Storage conflict information---\n");
    for (const Contender* contender : order) {
        const int cand = contender->symbol->cand;
        const std::string title =
            format("\t(%d) '%s'\t(COST=%d)", cand, contender->symbol->name, contender->cost);
        int conflicts = 0;
        int preferences = 0;
        for (const Contender* other : order) {
            const bool in_conflict = facts.conflicts[cand].contains(other->symbol->cand);
            if (!in_conflict && !facts.preferences[cand].contains(other->symbol->cand))
                continue;
            ++(in_conflict ? conflicts : preferences);
            if (trace.verbose())
                trace.print("%s %s with (%d) '%s'\n", title,
                            in_conflict ? "conflicts" : "preferences", other->symbol->cand,
                            other->symbol->name);
        }
        trace.print("%s\thas %d conflicts and %d preferences\n", title, conflicts, preferences);
    }
    trace.print("\n\t----Storage packing information---\n");
}

} // namespace

SymbolList pack_and_assign(Function& fn, CandidateFacts& facts) {
    std::vector<Contender> contenders = select_contenders(fn, facts);
    if (contenders.empty())
        return {};
    const std::vector<Contender*> order = StoragePacker(contenders, facts, fn.trace).order();
    propagate_reg_prefs(fn, facts, order);
    if (fn.trace)
        trace_conflicts(fn.trace, facts, order);

    RegisterAssigner assigner(fn, facts);
    for (const Contender& contender : contenders)
        assigner.announce(*contender.symbol, contender.options.usable);
    SymbolList reg_assigned;
    for (const Contender* contender : order) {
        if (assigner.target_assign_register(*contender->symbol))
            reg_assigned.push_back(contender->symbol);
        else
            fn.symbols.cand_list.push_front(contender->symbol);
    }
    fn.regalloc_comments = assigner.comments();
    return reg_assigned;
}

} // namespace kavrin::opt
