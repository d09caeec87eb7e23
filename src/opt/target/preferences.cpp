/*
 * Collects wishes for registers before any are handed out: from incoming parameters, call
 * arguments, loop counters and sums of products. Parameters are first tied to their arrival
 * registers, which the preference for a parameter's copy then reads. The rest only adds candidates
 * to the shared sets in the facts, where classification and assignment find them; apart from the
 * parameters, nothing here binds a symbol to a register.
 */
#include "opt/target/preferences.h"

#include "opt/ir/tree_query.h"

#include <algorithm>
#include <span>

namespace kavrin::opt {
namespace {

using enum Op;

// Floating arguments are served first; the others take what is left.
constexpr std::array float_arg_registers{Register::R2, Register::R3};
constexpr std::array word_arg_registers{Register::AR2, Register::R2, Register::R3,
                                        Register::RC,  Register::RS, Register::RE};

bool is_word(Type type) {
    return type.is_integral() || type.is_pointer();
}

// When the slots have run out, the parameter is left as it was, without a register.
void take_first_free(Symbol& parameter, std::span<const Register> slots, RegisterSet& taken) {
    const auto slot = std::find_if(slots.begin(), slots.end(),
                                   [&](Register reg) { return !taken.contains(reg); });
    if (slot == slots.end())
        return;
    taken.add(*slot);
    parameter.sclass = StorageClass::C_REGPARM;
    parameter.reg = *slot;
}

// *p, *(p+1), *(p-1), *p++, *p--: what a parallel instruction can address
bool is_parallel_operand(const Node* node) {
    if (!node->is(UMULT) && !(node->is(STREF) && node->nsize == word_bits))
        return false;
    const Node* address = node->left;
    const bool is_neighbour = (address->is(PLUS) || address->is(MINUS)) &&
                              (address->right->is_icon(1) || address->right->is_icon(-1));
    // One step of plus or minus one, or an increment, is peeled off to reach the pointer. With p+2
    // nothing is peeled, and the sum itself is no candidate.
    if (is_neighbour || is_increment(address->op))
        address = address->left;
    return candidate_named(address) && address->type.is_pointer();
}

// a op b -> a, which is where the result is computed
const Node* register_source(const Node* argument) {
    // The address of a member is computed from the structure's pointer, so that pointer is the
    // variable to place.
    if (argument->is(UAND) && argument->left->is(STREF))
        return argument->left->left;
    // For a + 1 the wish goes to a, but a / 2 keeps the whole expression, because a quotient is
    // not formed in place. A differing type would mean that a is converted first, so its own
    // register would not hold the result.
    const bool in_place = compound_op(argument->op) && !argument->is(DIV) && !argument->is(MOD);
    return in_place && argument->left->type == argument->type ? argument->left : argument;
}

} // namespace

void mark_incoming_arg_vars(Function& fn) {
    if (!fn.options.register_args)
        return;
    std::vector<Symbol*> parameters;
    for (Symbol* symbol : fn.symbols.memory_syms)
        if (symbol->level == parameter_level && symbol->oclass == StorageClass::C_REGPARM)
            parameters.push_back(symbol);
    // Slots go out by position, so the parameters must be in the order of their sequence numbers,
    // whatever order the symbol table has.
    std::sort(parameters.begin(), parameters.end(),
              [](const Symbol* a, const Symbol* b) { return a->seq < b->seq; });

    // Both passes share this set. For (int a, float x, int b), x takes R2 first, then a gets AR2,
    // and b finds R2 gone and gets R3.
    RegisterSet taken;
    for (Symbol* parameter : parameters)
        if (parameter->stype.is_floating())
            take_first_free(*parameter, float_arg_registers, taken);
    for (Symbol* parameter : parameters)
        if (is_word(parameter->stype))
            take_first_free(*parameter, word_arg_registers, taken);
}

// The M61 counts in the 24 bits of an address.
void RegisterPreferences::pref_loop_counter(const Node* statement) {
    constexpr std::int32_t largest_m61_count = (1 << 23) - 1;
    const Symbol* counter = statement->is(INITLOOP) ? candidate_named(statement->left) : nullptr;
    // A counter that can have RC for a repeat block needs no address register, so it is left out.
    if (!counter || facts_.rc_loop_set.contains(counter->cand))
        return;
    // The count may be wrapped in an assignment; its right side is then the value to check.
    const Node* count = statement->right->is(ASG) ? statement->right->right : statement->right;
    // On the M61 the count must be a constant from 1 to 8388607. A count known only at run time
    // does not qualify there, as its size cannot be checked.
    if (fn_.options.m71 ||
        (count->is(ICON) && count->value >= 1 && count->value <= largest_m61_count))
        facts_.initloop_set.add(counter->cand);
}

void RegisterPreferences::pref_mult_acc(const Node* statement) {
    const Symbol* sum = statement->is(ASG) ? candidate_named(statement->left) : nullptr;
    if (!sum || !(statement->type.is_floating() ||
                  (statement->type.is_integral() && fn_.options.mpyi_multiply)))
        return;
    const Node* value = statement->right;
    if (!value->is(PLUS) && !value->is(MINUS))
        return;
    // The simplifier moves the variable of an integer sum to the right.
    const Node* product = value->left->is_name_of(sum)                       ? value->right
                          : value->is(PLUS) && value->right->is_name_of(sum) ? value->left
                                                                             : nullptr;
    if (!product || !product->is(MULT) || !is_parallel_operand(product->left) ||
        !is_parallel_operand(product->right))
        return;
    fn_.trace.print("\t'%s' is preferenced to R2/R3 (MULT/ACC)\n", sum->name);
    // Membership does more than the two wishes below: classification also doubles the candidate's
    // cost and narrows its preferred registers to this pair.
    facts_.multacc_set.add(sum->cand);
    facts_.reg_prefs[Register::R2].add(sum->cand);
    facts_.reg_prefs[Register::R3].add(sum->cand);
}

// Wishing for the arrival register lets the copy at entry become a move from a register to itself.
// A parameter without a register leaves no wish.
void RegisterPreferences::pref_arg_register(const Symbol& copy, const Symbol& parameter) {
    if (!parameter.reg)
        return;
    facts_.reg_prefs[*parameter.reg].add(copy.cand);
    fn_.trace.print("\tParameter '%s' preferenced to register %s\n", copy.name,
                    name_of(*parameter.reg));
}

// A word whose slot a floating argument has taken gets no preference: it is only a wish.
void RegisterPreferences::pref_call_registers(const Node* call) {
    if (!fn_.options.register_args)
        return;
    const std::vector<Node*> arguments = call_arguments(call);
    RegisterSet taken;
    // Floating arguments must be walked first, so that the second loop knows which slots they have
    // taken.
    auto float_slot = float_arg_registers.begin();
    for (const Node* argument : arguments) {
        if (argument->type.is_floating() && float_slot != float_arg_registers.end()) {
            taken.add(*float_slot);
            pref_argument(argument, *float_slot++);
        }
    }
    auto word_slot = word_arg_registers.begin();
    for (const Node* argument : arguments) {
        if (!is_word(argument->type) || word_slot == word_arg_registers.end())
            continue;
        // The slot is used up even when a floating argument holds it. For (int a, float x, int b),
        // a is matched with AR2 and x with R2; b comes to R2 as well and gets no wish.
        if (const Register reg = *word_slot++; !taken.contains(reg))
            pref_argument(argument, reg);
    }
}

void RegisterPreferences::pref_argument(const Node* argument, Register reg) {
    // Constants and larger expressions have no candidate to place and are passed over. A variable
    // used in several arguments collects several wishes.
    if (const Symbol* variable = candidate_named(register_source(argument))) {
        facts_.reg_prefs[reg].add(variable->cand);
        fn_.trace.print("\tArgument '%s' preferenced to register %s\n", variable->name,
                        name_of(reg));
    }
}

// Wishes travel one way, from the first symbol to the second, and only for the registers in
// `common`. Those that the second already has are kept.
void RegisterPreferences::copy_reg_pref(const Symbol& from, const Symbol& to, RegisterSet common) {
    for (const Register reg : common) {
        if (facts_.reg_prefs[reg].contains(from.cand)) {
            facts_.reg_prefs[reg].add(to.cand);
            fn_.trace.print("\tCopying reg pref for %s from %s to %s\n", name_of(reg), from.name,
                            to.name);
        }
    }
}

} // namespace kavrin::opt
