// Picks a register for each candidate in turn.
//
// Registers are tried in fixed orders that depend on the kind of variable, mostly twice: first only
// those that it prefers, then any. The early tries look ahead, and pass over a register that a
// conflicting candidate still waiting for its turn could use.
#pragma once

#include "opt/ir/function.h"
#include "opt/target/classify.h"

#include <set>
#include <string>
#include <utility>

namespace kavrin::opt {

class RegisterAssigner {
public:
    RegisterAssigner(const Function& fn, CandidateFacts& facts) : fn_(fn), facts_(facts) {}

    // Every candidate is announced before any is assigned.
    void announce(const Symbol& symbol, RegisterSet usable);

    // Makes the symbol a C_REG with its register, if there is one for it.
    bool target_assign_register(Symbol& symbol);

    // A line for each assignment, in the order of the registers.
    std::vector<std::string> comments() const;

private:
    enum class Want : bool { preferred, any };
    enum class Look : bool { ahead, no_further };
    using Order = std::vector<Register>;

    bool try_special_registers(Symbol& symbol);
    bool try_float_order(Symbol& symbol);
    bool try_integer_order_ahead(Symbol& symbol);
    bool try_integer_order(Symbol& symbol);
    Order flagless_registers(const Symbol& symbol) const;

    bool try_twice(Symbol& symbol, const Order& order, Look look);
    bool try_each(Symbol& symbol, const Order& order, Want want, Look look);
    bool may_take(const Symbol& symbol, Register reg, Want want, Look look) const;
    void give(Symbol& symbol, Register reg);
    void comment_register_assignment(const Symbol& symbol, Register reg);

    const Function& fn_;
    CandidateFacts& facts_;
    std::vector<RegisterSet> usable_ = std::vector<RegisterSet>(facts_.count);
    PerRegister waiting_{facts_.count}; // without a register yet, and able to use one like it
    PerRegister reg_holders_{facts_.count};
    std::set<std::pair<Register, std::string>> comments_;
};

} // namespace kavrin::opt
