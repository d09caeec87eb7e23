// Gets several values into registers of their own at once, although one may still be needed by
// another: the arguments of a call, the operands of a support routine, a function's parameters.
#pragma once

#include "codegen/select/context.h"

#include <forward_list>
#include <vector>

namespace kavrin::codegen {

struct RegisterArgument {
    const Node* tree;
    Register reg;
};

class RegisterArguments {
public:
    explicit RegisterArguments(Context& ctx) : ctx_(ctx) {}

    // Generates the trees, as far as possible straight into their registers.
    void generate(std::vector<RegisterArgument> arguments);
    void add(Value value, Register reg) { moves_.push_back({std::move(value), reg}); }

    // Moves other values out of the registers, and leaves these where they are.
    void vacate_around(RegisterSet registers);
    // Afterwards every value is in its register, and stays there as long as this object lives.
    void load_register_args();

private:
    struct Move {
        Value value;
        Register reg;
        bool done = false;
    };

    Move& next_move();

    Context& ctx_;
    std::vector<Move> moves_;
    std::forward_list<Pin> pins_;
};

} // namespace kavrin::codegen
