/*
 * Shares out registers by colouring the conflict graph. The candidates worth a register are taken
 * out of the graph one at a time, and the reverse of that sequence is the order in which they
 * choose. Before any of them chooses, preferences are passed between partners in copies. The
 * assigner then serves each in turn, and whoever gets nothing goes back to `cand_list`. All stages
 * share the one vector of contenders through raw pointers, so it must not grow once the packer has
 * been built.
 */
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

// Everything except `degree`, `neighbour_mask` and the two flags is fixed before the packer starts
// to remove contenders. `acc_count` is computed from `options`, so `options` has to be declared
// before it.
struct Contender {
    Symbol* symbol;
    RegisterOptions options;
    std::int64_t cost;
    int index = 0;     // in the list of contenders
    int name_rank = 0; // in the order of the full names; namesakes go in the order of the list
    int kind = 0;      // of those that accept the same registers
    int acc_count = options.acceptable.size();

    // Of its neighbours: those still in the graph that conflict with it and accept one of its
    // registers.
    int degree = 0;
    // May include registers that this contender does not accept itself; `is_assured` subtracts it
    // from the wanted set, so they do no harm there.
    RegisterSet neighbour_mask;

    // Once set, these stay set, so that `rank` puts a contender into each of the packer's sets at
    // most once.
    bool assured_preferred = false;
    bool assured_acceptable = false;

    // Either test is enough. With 3 wanted registers and 2 neighbours, one register is left even
    // if each neighbour takes a different one; with 5 neighbours it still holds if one wanted
    // register is accepted by none of them.
    bool is_assured(RegisterSet wanted, int count) const {
        return degree < count || !(wanted - neighbour_mask).empty();
    }

    // Cost per squared degree: cost 90 with 3 neighbours gives 10, and so does cost 40 with 2. The
    // degree must not be 0, which holds for contenders that are not assured, as their degree is at
    // least `acc_count`.
    double priority() const { return static_cast<double>(cost) / degree / degree; }
};

// `name_rank` is unique, so a set ordered this way never takes two contenders of equal cost for
// the same one. Neither key may change while a contender is in a set, or `erase` would miss it.
struct Cheaper {
    bool operator()(const Contender* a, const Contender* b) const {
        return std::tie(a->cost, a->name_rank) < std::tie(b->cost, b->name_rank);
    }
};

// The neighbour mask is the union of the registers that the neighbours accept. A tally for each
// kind of neighbour keeps it as they go: one for each set of acceptable registers, so that a
// neighbour that goes changes one tally, or one for each register where there are more such sets
// than registers.
class NeighbourTallies {
public:
    explicit NeighbourTallies(std::vector<Contender>& contenders) {
        for (Contender& contender : contenders) {
            const auto known = std::ranges::find(masks_, contender.options.acceptable);
            contender.kind = static_cast<int>(known - masks_.begin());
            if (known == masks_.end())
                masks_.push_back(contender.options.acceptable);
        }
        // From here on the meaning of a tally's index is settled: a contender's `kind`, or a
        // register's number. In the second case `masks_` is rebuilt with one single-register set
        // for each register, and `kind` is no longer used.
        by_register_ = masks_.size() > target::register_count;
        if (by_register_) {
            masks_.clear();
            for (int reg = 0; reg < target::register_count; ++reg)
                masks_.push_back({static_cast<Register>(reg)});
        }
        // One row for each contender, all zero, with a column for each mask; it must come after
        // `masks_` has its final size.
        counts_.resize(contenders.size() * masks_.size());
    }

    // Counts the neighbours of every contender. Where a tally is kept for each set of acceptable
    // registers, it counts a row of the conflicts a word at a time; else one neighbour at a time.
    template <class ForEachNeighbour>
    void count_all(std::vector<Contender>& contenders, const CandidateFacts& facts,
                   ForEachNeighbour for_each_neighbour) {
        if (by_register_) {
            for (Contender& contender : contenders)
                for_each_neighbour(contender,
                                   [&](Contender& other) { count(contender, other, 1); });
            return;
        }
        // Splits the contenders by kind, so that one intersection with a row of conflicts counts
        // all neighbours of that kind. Candidates that are not contenders are in none of these
        // sets and so are not counted.
        std::vector<BitSet> members(masks_.size(), BitSet(facts.count));
        for (const Contender& contender : contenders)
            members[contender.kind].add(contender.symbol->cand);
        for (Contender& contender : contenders) {
            for (std::size_t kind = 0; kind < masks_.size(); ++kind) {
                // Contenders with no register in common do not compete. `for_each_neighbour`
                // applies the same test, so the later decrements match what is counted here.
                if (!masks_[kind].intersects(contender.options.acceptable))
                    continue;
                const int count = (facts.conflicts[contender.symbol->cand] & members[kind]).count();
                counts_[contender.index * masks_.size() + kind] = count;
                contender.degree += count;
                if (count > 0)
                    contender.neighbour_mask |= masks_[kind];
            }
        }
    }

    // The neighbour has come or gone (`change` 1 or -1).
    void count(Contender& contender, const Contender& neighbour, int change) {
        contender.degree += change;
        const auto tally = [&](int kind) {
            int& count = counts_[contender.index * masks_.size() + kind];
            count += change;
            // An arrival can only add registers. A departure matters only when the tally reaches
            // 0, and even then the mask cannot simply be subtracted: if the last neighbour
            // accepting {r0, r1} goes while one accepting {r1, r2} stays, r1 must remain.
            if (change > 0)
                contender.neighbour_mask |= masks_[kind];
            else if (count == 0)
                contender.neighbour_mask = neighbour_mask(contender);
        };
        if (!by_register_)
            tally(neighbour.kind);
        else
            for (const Register reg : neighbour.options.acceptable)
                tally(number_of(reg));
    }

private:
    RegisterSet neighbour_mask(const Contender& contender) const {
        RegisterSet mask;
        for (std::size_t kind = 0; kind < masks_.size(); ++kind)
            if (counts_[contender.index * masks_.size() + kind] > 0)
                mask |= masks_[kind];
        return mask;
    }

    std::vector<RegisterSet> masks_;
    bool by_register_ = false;
    std::vector<int> counts_; // by contender, then kind
};

class StoragePacker {
public:
    StoragePacker(std::vector<Contender>& contenders, CandidateFacts& facts, Trace& trace)
        : facts_(facts), trace_(trace), tallies_(contenders), in_graph_(facts.count),
          by_cand_(facts.count) {
        // The graph and the index by candidate have to be filled before the tallies are counted,
        // since `for_each_neighbour` reads both; ranking comes last because it needs the finished
        // degrees and masks.
        for (Contender& contender : contenders) {
            in_graph_.add(contender.symbol->cand);
            by_cand_[contender.symbol->cand] = &contender;
        }
        tallies_.count_all(contenders, facts, [&](Contender& contender, auto visit) {
            for_each_neighbour(contender, visit);
        });
        for (Contender& contender : contenders)
            rank(contender);
    }

    // The one to be served first comes first.
    std::vector<Contender*> order() {
        // Each removal can make others assured, so every round starts again with the best case,
        // and a sacrifice is made only when nobody is assured of anything.
        while (pick_assured_preferred() || pick_assured_acceptable() || pick_sacrifice()) {
        }
        trace_.print("\t%4d vars were assured a preferred register (cost: %d),\n", preferred_.count,
                     preferred_.cost);
        trace_.print("\t%4d vars were assured an acceptable register (cost: %d),\n",
                     acceptable_.count, acceptable_.cost);
        trace_.print("\t%4d vars had to be sacrificed (cost: %d).\n", sacrificed_.count,
                     sacrificed_.cost);
        // Those still in the graph when a contender was removed are the ones that choose before
        // it, so its degree at that moment bounds how many registers they can deny it. Sacrificed
        // contenders are in the list too and still get their turn.
        return {removed_.rbegin(), removed_.rend()};
    }

private:
    struct Total {
        int count = 0;
        std::int64_t cost = 0;
    };

    // Relies on conflicts being symmetric: a contender's neighbours are counted from its own row,
    // but uncounted from the row of the neighbour that goes.
    template <class Visit>
    void for_each_neighbour(const Contender& contender, Visit visit) {
        for (const int cand : facts_.conflicts[contender.symbol->cand] & in_graph_) {
            Contender& other = *by_cand_[cand];
            if (other.options.acceptable.intersects(contender.options.acceptable))
                visit(other);
        }
    }

    // Neighbours only ever go, so whoever is assured stays so.
    void rank(Contender& contender) {
        const RegisterOptions& options = contender.options;
        if (!contender.assured_preferred &&
            contender.is_assured(options.preferred, options.pref_count)) {
            contender.assured_preferred = true;
            assured_preferred_.insert(&contender);
        }
        if (!contender.assured_acceptable &&
            contender.is_assured(options.acceptable, contender.acc_count)) {
            contender.assured_acceptable = true;
            assured_acceptable_.insert(&contender);
        }
    }

    bool pick_assured_preferred() {
        if (assured_preferred_.empty())
            return false;
        // The cheapest goes first and therefore chooses later than those that are still in the
        // graph.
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

    // Those left in the graph are not assured, so each has a neighbour.
    bool pick_sacrifice() {
        Contender* choice = nullptr;
        double least = 0;
        for (const int cand : in_graph_) {
            Contender& other = *by_cand_[cand];
            const double priority = other.priority();
            // On equal priority the name decides, so the result does not depend on the candidate
            // numbers.
            if (!choice || priority < least ||
                (priority == least && other.name_rank < choice->name_rank)) {
                choice = &other;
                least = priority;
            }
        }
        if (choice)
            remove_from_graph(*choice, sacrificed_, "has been sacrificed by priority");
        return choice != nullptr;
    }

    void remove_from_graph(Contender& contender, Total& total, std::string_view reason) {
        trace_.print("\t'%s' %s\n", contender.symbol->name, reason);
        ++total.count;
        total.cost += contender.cost;
        removed_.push_back(&contender);
        // Must precede the visit below, which passes over those no longer in the graph. A
        // contender may be in both assured sets, so it is erased from both.
        in_graph_.remove(contender.symbol->cand);
        assured_preferred_.erase(&contender);
        assured_acceptable_.erase(&contender);
        for_each_neighbour(contender, [&](Contender& other) {
            tallies_.count(other, contender, -1);
            rank(other);
        });
    }

    CandidateFacts& facts_;
    Trace& trace_;
    NeighbourTallies tallies_;
    BitSet in_graph_;                 // those not yet ordered
    std::vector<Contender*> by_cand_; // every contender, by candidate number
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
    // The list is detached first, so that pushing symbols back onto `cand_list` does not disturb
    // the loop. Candidates without references end up in neither list.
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
    // Pointers are taken only now that the vector has stopped growing. For the names b, a, a the
    // ranks become 2, 0, 1.
    std::vector<Contender*> by_name;
    for (Contender& contender : contenders) {
        contender.index = static_cast<int>(by_name.size());
        by_name.push_back(&contender);
    }
    std::ranges::stable_sort(by_name, {}, [](const Contender* c) { return c->symbol->name; });
    for (int rank = 0; rank < std::ssize(by_name); ++rank)
        by_name[rank]->name_rank = rank;
    return contenders;
}

// A candidate comes to want the registers that its partners in copies want, taken in the order
// in which they choose.
void propagate_reg_prefs(const Function& fn, CandidateFacts& facts,
                         const std::vector<Contender*>& order) {
    RegisterPreferences preferences(fn, facts);
    // `place` is 0 for candidates outside the order, which is also the first contender's turn;
    // masking the partners with `ordered` keeps the two apart.
    BitSet ordered(facts.count);
    std::vector<int> place(facts.count);
    for (int turn = 0; turn < std::ssize(order); ++turn) {
        ordered.add(order[turn]->symbol->cand);
        place[order[turn]->symbol->cand] = turn;
    }
    std::vector<int> turns;
    for (const Contender* to : order) {
        turns.clear();
        for (const int partner : facts.preferences[to->symbol->cand] & ordered)
            turns.push_back(place[partner]);
        // The partners were gathered by candidate number, so their turns have to be sorted to get
        // the order of choosing.
        std::ranges::sort(turns);
        for (const int turn : turns) {
            const Contender* from = order[turn];
            // Only registers that both sides preferred at selection are passed on.
            preferences.copy_reg_pref(*from->symbol, *to->symbol,
                                      from->options.preferred & to->options.preferred);
        }
    }
}

// A pair that is both in conflict and in preference counts as a conflict only. The totals are
// printed in any case, the single pairs only when the trace is verbose.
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

// Returns the symbols that got a register, in the order in which they chose. With no contenders it
// returns early, and `cand_list` has already been refilled by then.
SymbolList pack_and_assign(Function& fn, CandidateFacts& facts) {
    std::vector<Contender> contenders = select_contenders(fn, facts);
    if (contenders.empty())
        return {};
    const std::vector<Contender*> order = StoragePacker(contenders, facts, fn.trace).order();
    propagate_reg_prefs(fn, facts, order);
    if (fn.trace)
        trace_conflicts(fn.trace, facts, order);

    RegisterAssigner assigner(fn, facts);
    // Every contender is announced before the first one is assigned a register.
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
