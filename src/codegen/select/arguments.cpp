#include "codegen/select/arguments.h"

#include "codegen/select/expression.h"
#include "codegen/select/operands.h"

#include <algorithm>

namespace kavrin::codegen {

// Arguments that call go first; then, from last to first, those whose register no other one reads.
void RegisterArguments::generate(std::vector<RegisterArgument> arguments) {
    const auto calls = [](const RegisterArgument& argument) {
        return argument.tree->needs.has_any_call();
    };
    const auto is_unread = [&](const RegisterArgument& argument) {
        return std::ranges::none_of(arguments, [&](const RegisterArgument& other) {
            return &other != &argument && other.tree->needs.reads.has(argument.reg);
        });
    };
    std::ranges::reverse(arguments);
    while (!arguments.empty()) {
        auto next = std::ranges::find_if(arguments, calls);
        if (next == arguments.end())
            next = std::ranges::find_if(arguments, is_unread);
        if (next == arguments.end())
            next = arguments.begin();
        const RegisterArgument argument = *next;
        arguments.erase(next);
        const bool must_wait = std::ranges::any_of(arguments, calls);
        add(gen_value(ctx_, *argument.tree, must_wait ? Request() : Request::exactly(argument.reg)),
            argument.reg);
    }
}

void RegisterArguments::vacate_around(RegisterSet registers) {
    std::forward_list<Pin> pins;
    for (Move& move : moves_)
        pins.emplace_front(move.value);
    ctx_.allocator.vacate(registers);
}

void RegisterArguments::load_register_args() {
    for (std::size_t done = 0; done < moves_.size(); ++done) {
        Move& move = next_move();
        load_exactly(ctx_, move.value, Request::exactly(move.reg));
        pins_.emplace_front(move.value);
        move.done = true;
    }
}

// One whose register no other needs. In a cycle any will do: the value in its way gets spilled.
RegisterArguments::Move& RegisterArguments::next_move() {
    const auto is_in_the_way = [](const Move& other, const Move& move) {
        return &other != &move && !other.done && other.value->registers().has(move.reg);
    };
    for (Move& move : moves_) {
        if (!move.done && std::ranges::none_of(moves_, [&](const Move& other) {
                return is_in_the_way(other, move);
            }))
            return move;
    }
    return *std::ranges::find(moves_, false, &Move::done);
}

} // namespace kavrin::codegen
