/*
 * Gives registers to candidates first come, first served, with no undoing of an earlier choice.
 * Announcing fills the table of who is still waiting for what; an assignment then walks ordered
 * register lists chosen by type and role until one register passes the test. Taking it bars the
 * conflicting candidates from that register and ends the wait, so the order in which symbols
 * arrive decides the outcome. An announcement that came late would be missing from the look-ahead
 * of the earlier assignments.
 */
#include "opt/target/assign_order.h"

namespace kavrin::opt {
namespace {

using enum Register;
using Order = std::vector<Register>;

// Registers that are as good as each other.
constexpr RegisterSet register_classes[] = {
    {RC}, {RS, RE}, {AR2}, {AR4, AR5, AR6, AR7}, {R4, R5, R8}, {R6, R7}, {R2, R3, R9, R10, R11},
    {BK}, {IR1},
};

Order operator+(Order front, const Order& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

Order only_if(bool condition, Order registers) {
    return condition ? std::move(registers) : Order{};
}

} // namespace

// The symbol waits for the whole class of a usable register, even for members it cannot use
// itself. With only R4 usable it is entered under R4, R5 and R8.
void RegisterAssigner::announce(const Symbol& symbol, RegisterSet usable) {
    usable_[symbol.cand] = usable;
    for (const RegisterSet alike : register_classes)
        if (alike.intersects(usable))
            for (const Register reg : alike)
                waiting_[reg].add(symbol.cand);
}

bool RegisterAssigner::target_assign_register(Symbol& symbol) {
    if (try_special_registers(symbol))
        return true;
    if (symbol.stype.is_floating())
        return try_float_order(symbol);
    // A dereferenced pointer gets here only when the address registers have failed. The result is
    // final: if looking ahead finds nothing, the integer orders are not tried.
    if (symbol.stype.is_pointer() && facts_.deref_set.contains(symbol.cand))
        return try_twice(symbol, {R9, R10, R2, R3, RC, RS, RE, R11, BK, IR1, R4, R5, R8},
                         Look::ahead);
    return try_integer_order_ahead(symbol) || try_integer_order(symbol);
}

bool RegisterAssigner::try_special_registers(Symbol& symbol) {
    const auto in = [&](const BitSet& set) { return set.contains(symbol.cand); };
    const Order made_for_it =
        only_if(in(facts_.rc_loop_set), {RC}) + only_if(in(facts_.index_set), {IR1});
    // The register made for the role is taken without regard to preferences or to those waiting,
    // since the role outweighs both.
    return try_each(symbol, made_for_it, Want::any, Look::no_further) ||
           (in(facts_.deref_set) && try_twice(symbol, {AR2, AR4, AR5, AR6, AR7}, Look::no_further));
}

bool RegisterAssigner::try_float_order(Symbol& symbol) {
    const Order unsaved{R9, R10, R2, R3, R11};
    // The first pass accepts a preferred register from either group; after that the unsaved ones
    // are exhausted, even at the expense of waiting candidates, before the second group is tried
    // again.
    return try_each(symbol, unsaved + Order{R6, R7, R4, R5, R8}, Want::preferred, Look::ahead) ||
           try_each(symbol, unsaved, Want::any, Look::ahead) ||
           try_twice(symbol, unsaved, Look::no_further) ||
           try_twice(symbol, {R4, R5, R6, R7, R8}, Look::no_further);
}

// Loading these sets no condition flags, which some variables rely on.
Order RegisterAssigner::flagless_registers(const Symbol& symbol) const {
    if (facts_.cc_needed_set.contains(symbol.cand))
        return {};
    return only_if(fn_.options.m71 || facts_.simple_assign_set.contains(symbol.cand), {BK, IR1}) +
           Order{RC, RS, RE};
}

bool RegisterAssigner::try_integer_order_ahead(Symbol& symbol) {
    const bool m71 = fn_.options.m71;
    const Order address{AR2, AR4, AR5, AR6, AR7};
    // A pointer takes an address register this early only if it prefers it, whereas a loop counter
    // settles for any. Both go on to the general list when that fails.
    if (symbol.stype.is_pointer()) {
        if (try_each(symbol, address, Want::preferred, Look::ahead))
            return true;
    } else if (facts_.initloop_set.contains(symbol.cand)) {
        if (try_twice(symbol, address, Look::ahead))
            return true;
    }
    // AR2 can occur twice in this list. That does no harm, as the second test gives the same
    // answer as the first.
    return try_twice(symbol,
                     Order{R9, R10, R2, R3} + flagless_registers(symbol) + Order{R11} +
                         only_if(m71, {AR2}) + Order{R4, R5, R6, R7, R8} +
                         only_if(m71, {AR4, AR5, AR6, AR7}) +
                         only_if(facts_.reg_prefs[AR2].contains(symbol.cand), {AR2}),
                     Look::ahead);
}

bool RegisterAssigner::try_integer_order(Symbol& symbol) {
    const bool m71 = fn_.options.m71;
    const bool is_pointer = symbol.stype.is_pointer();
    const bool is_counter = facts_.initloop_set.contains(symbol.cand);
    const bool needs_flags = facts_.cc_needed_set.contains(symbol.cand);

    const Order unsaved = flagless_registers(symbol) +
                          only_if(!m71 && is_pointer && !needs_flags, {BK, IR1}) +
                          only_if(is_pointer, {AR2}) + Order{R9, R10, R2, R3, R11};
    const Order saved =
        Order{R6, R7, R8} + only_if(is_pointer || is_counter, {AR4, AR5, AR6, AR7}) + Order{R4, R5};
    // Candidates that need the condition flags were kept out of RC, RS, RE, BK and IR1 until now.
    // Here they may get one rather than go without a register.
    const Order last_resort = Order{RC, RS, RE} + only_if(m71, {AR2}) + Order{BK, IR1} +
                              only_if(m71, {AR4, AR5, AR6, AR7});
    return try_each(symbol, only_if(is_counter, {AR2, AR4, AR5}), Want::any, Look::no_further) ||
           try_twice(symbol, unsaved, Look::no_further) ||
           try_twice(symbol, saved, Look::no_further) ||
           try_each(symbol, last_resort, Want::any, Look::no_further);
}

// The whole order is searched for a preferred register before an unpreferred one is considered.
// With the order R9, R10 and a preference for R10, R10 wins although R9 is free and comes first.
bool RegisterAssigner::try_twice(Symbol& symbol, const Order& order, Look look) {
    return try_each(symbol, order, Want::preferred, look) ||
           try_each(symbol, order, Want::any, look);
}

// Success has already changed the shared sets, so callers must stop at the first true; the chains
// of || do that.
bool RegisterAssigner::try_each(Symbol& symbol, const Order& order, Want want, Look look) {
    for (const Register reg : order) {
        if (may_take(symbol, reg, want, look)) {
            give(symbol, reg);
            return true;
        }
    }
    return false;
}

bool RegisterAssigner::may_take(const Symbol& symbol, Register reg, Want want, Look look) const {
    const int cand = symbol.cand;
    if (!usable_[cand].contains(reg) || facts_.reg_conflicts[reg].contains(cand))
        return false;
    // Besides a direct wish for the register, it counts as preferred if a candidate that this one
    // would like to share with already holds it.
    if (want == Want::preferred && !facts_.reg_prefs[reg].contains(cand) &&
        !facts_.preferences[cand].intersects(reg_holders_[reg]))
        return false;
    // Those waiting who are barred from the register are subtracted, because they lose nothing. If
    // 3 conflicts with 5 and 5 waits for R9, 3 passes over R9, unless 5 may not have R9 anyway or
    // 3 is in the assured set.
    return look == Look::no_further || facts_.assured_set.contains(cand) ||
           !facts_.conflicts[cand].intersects(waiting_[reg] - facts_.reg_conflicts[reg]);
}

void RegisterAssigner::give(Symbol& symbol, Register reg) {
    const int cand = symbol.cand;
    symbol.sclass = StorageClass::C_REG;
    symbol.reg = reg;
    reg_holders_[reg].add(cand);
    // This is what keeps two conflicting candidates out of one register: may_take reads the set
    // for later symbols.
    facts_.reg_conflicts[reg] |= facts_.conflicts[cand];
    // The wait was entered under whole classes, so it is cleared everywhere, not just under the
    // register taken.
    for (const Register other : soc_mask | soe_mask)
        waiting_[other].remove(cand);
    comment_register_assignment(symbol, reg);

    if (!soc_mask.contains(reg))
        return;
    facts_.changed_regs.add(reg);
    // A repeat block uses the other repeat registers too, so they count as changed along with RC.
    if (reg == RC && facts_.rc_loop_set.contains(cand))
        facts_.changed_regs |= repeat_registers;
    if (facts_.call_live_set.contains(cand))
        fn_.trace.print("\t  (Note: SOC allocated, though live across call)\n");
}

void RegisterAssigner::comment_register_assignment(const Symbol& symbol, Register reg) {
    if (symbol.is_user_variable() || fn_.options.interlist) {
        const std::string_view kind = !symbol.is_user_variable()                    ? "temp var "
                                      : facts_.param_copy_set.contains(symbol.cand) ? "parameter"
                                                                                    : "variable ";
        comments_.emplace(reg,
                          format("* %s\tassigned to %s %s", name_of(reg), kind, symbol.c_name()));
    }
    fn_.trace.print("\tRegister %s allocated to (%d) '%s'\n", name_of(reg), symbol.cand,
                    symbol.name);
}

std::vector<std::string> RegisterAssigner::comments() const {
    std::vector<std::string> lines;
    for (const auto& comment : comments_)
        lines.push_back(comment.second);
    return lines;
}

} // namespace kavrin::opt
