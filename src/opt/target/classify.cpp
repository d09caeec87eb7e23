#include "opt/target/classify.h"

namespace kavrin::opt {
namespace {

using enum Register;

constexpr RegisterSet saved_address_registers{AR4, AR5, AR6, AR7};

RegisterSet classify_acceptable(const Symbol& symbol, const CandidateFacts& facts,
                                const Options& options) {
    const auto in = [&](const BitSet& set) { return set.contains(symbol.cand); };
    const bool is_integral = symbol.stype.is_integral();
    const bool is_pointer = symbol.stype.is_pointer();
    const bool is_float = symbol.stype.is_floating();
    const bool word_like = is_integral || (is_pointer && !in(facts.deref_set));

    RegisterSet usable;
    if (word_like && !in(facts.repeat_conflict_set)) {
        usable |= {RS, RE};
        if (in(facts.rc_loop_set) || !in(facts.dbloop_set))
            usable.add(RC);
    }
    if (is_pointer || in(facts.initloop_set) || (options.m71 && is_integral))
        usable |= saved_address_registers | RegisterSet{AR2};
    else if (is_integral && in(facts.reg_prefs[AR2]))
        usable.add(AR2);
    // A callee saves R4, R5 and R8 as integers, but R6 and R7 as floating values.
    if (word_like || (is_float && !in(facts.call_live_set)))
        usable |= {R4, R5, R8};
    if (is_float || (word_like && !in(facts.call_live_set)))
        usable |= {R6, R7};
    if (is_float || word_like)
        usable |= {R2, R3, R9, R10, R11};
    if (word_like)
        usable |= {BK, IR1};

    for (const Register reg : usable)
        if (in(facts.reg_conflicts[reg]) || (is_m71_only(reg) && !options.m71) ||
            (reg == R11 && options.silicon_workarounds))
            usable.remove(reg);
    return usable;
}

// Leaves the address registers to pointers and loop counters, and on the M61, where arithmetic in
// them is awkward, BK and IR1 to variables that are only loaded.
RegisterSet better_left_to_others(const Symbol& symbol, const CandidateFacts& facts, bool m71) {
    const auto in = [&](const BitSet& set) { return set.contains(symbol.cand); };
    if (m71 ? !symbol.stype.is_integral() : in(facts.simple_assign_set))
        return {};
    RegisterSet left = m71 ? RegisterSet{} : RegisterSet{BK, IR1};
    if (!in(facts.initloop_set)) {
        left |= saved_address_registers;
        if (!in(facts.reg_prefs[AR2]))
            left.add(AR2);
    }
    return left;
}

} // namespace

RegisterOptions target_reg_candidate(const Symbol& symbol, CandidateFacts& facts,
                                     const Options& options) {
    if (symbol.aliased || !symbol.is_auto() || symbol.size > word_bits || !symbol.is_candidate())
        return {};
    const auto in = [&](const BitSet& set) { return set.contains(symbol.cand); };
    const RegisterSet usable = classify_acceptable(symbol, facts, options);
    const auto preferring = [&](RegisterSet wanted) {
        return RegisterOptions{usable, usable, usable & wanted, (usable & wanted).size()};
    };

    if (in(facts.rc_loop_set) && usable.contains(RC))
        return {usable, {RC}, {RC}, 1};
    if (in(facts.index_set) && usable.contains(IR1))
        return preferring({IR1});
    // The addition that runs in parallel with a multiplication can only write these two.
    if (in(facts.multacc_set) && usable.intersects({R2, R3})) {
        facts.cost[symbol.cand] *= 2;
        return preferring({R2, R3});
    }
    if (in(facts.deref_set) && usable.intersects(saved_address_registers))
        return preferring(saved_address_registers | RegisterSet{AR2});

    const RegisterSet left = better_left_to_others(symbol, facts, options.m71);
    RegisterOptions choice = preferring(usable - left);
    if (options.m71 && left.contains(AR2) && !usable.contains(AR2))
        --choice.pref_count; // on this model AR2 counts as given up even where it is out of reach
    return choice;
}

} // namespace kavrin::opt
