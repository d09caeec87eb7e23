// The statements that suggest a particular register for a variable.
#pragma once

#include "opt/ir/function.h"
#include "opt/target/candidate_facts.h"

namespace kavrin::opt {

// With -r, makes each parameter that arrives in a register a C_REGPARM with that register.
void mark_incoming_arg_vars(Function& fn);

class RegisterPreferences {
public:
    RegisterPreferences(const Function& fn, CandidateFacts& facts) : fn_(fn), facts_(facts) {}

    // The counter of a decrement-and-branch loop wants an address register.
    void pref_loop_counter(const Node* statement);

    // x = x + *p * *q in a loop wants x where a parallel addition can reach it.
    void pref_mult_acc(const Node* statement);

    // With -r, the copy of a parameter wants the register it arrives in, and an argument the one
    // it is passed in.
    void pref_arg_register(const Symbol& copy, const Symbol& parameter);
    void pref_call_registers(const Node* call);

    // Passes on to `to` the wishes of `from` among the `common` registers.
    void copy_reg_pref(const Symbol& from, const Symbol& to, RegisterSet common);

private:
    void pref_argument(const Node* argument, Register reg);

    const Function& fn_;
    CandidateFacts& facts_;
};

} // namespace kavrin::opt
