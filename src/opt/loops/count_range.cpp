#include "opt/loops/count_range.h"

namespace kavrin::opt {
namespace {

using enum Op;

// What a store adds to its variable, if that is a constant.
std::optional<std::int32_t> amount_added(const Node* store) {
    if (is_step(store))
        return step_size(store);
    if (!is_increment(store->op) || !store->right->is(ICON))
        return std::nullopt;
    return store->is(PLUSPLUS) ? store->right->value : target::negate(store->right->value);
}

// The variables that each iteration moves by the same amount.
class Movers {
public:
    explicit Movers(const ProperLoop& loop) {
        for (Block* block : loop.blocks())
            BlockRange(block, block).for_each_node([&](const Node* node) {
                if (const Symbol* variable = assigned_variable(node))
                    note(variable, loop.always_runs(block) ? amount_added(node) : std::nullopt);
            });
    }

    // Whether the value is made from one of them by adding what is not.
    bool moves(const Node* value) const {
        if (is_sum(value))
            return moves(value->left) != moves(value->right);
        const Node* name = is_store(value->op) ? value->left : value;
        if (!name->is(NAME) || name->symbol->aliased || irregular_.contains(name->symbol))
            return false;
        const auto stride = strides_.find(name->symbol);
        return stride != strides_.end() && stride->second != 0;
    }

private:
    void note(const Symbol* variable, std::optional<std::int32_t> amount) {
        if (amount)
            strides_[variable] = target::add(strides_[variable], *amount);
        else
            irregular_.insert(variable);
    }

    SymbolMap<std::int32_t> strides_;
    SymbolSet irregular_;
};

// Whether each iteration accesses a further word of an object, of which none has 2^31.
bool walks_through_object(const ProperLoop& loop) {
    const Movers movers(loop);
    bool walks = false;
    for (Block* block : {loop.header, loop.tail})
        BlockRange(block, block).for_each_node([&](const Node* node) {
            walks |= is_indirection(node->op) && movers.moves(node->left);
        });
    return walks;
}

// Whether every iteration has its counter in one half of the integers, give or take the step that
// an exclusive bound saves.
bool keeps_its_sign(const LoopTest& test) {
    const int spare = test.includes_bound() ? 0 : 1;
    return (test.low()->is(ICON) && test.low()->value >= -spare) ||
           (test.high()->is(ICON) && test.high()->value < spare);
}

} // namespace

// What a program may not do, overflow or leave an object, limits only a loop that runs to its end.
bool count_fits_marked_loop(const Options& options, const ProperLoop& loop, const LoopTest& test,
                            const Node* count) {
    if (count->is(ICON))
        return count->value > 0;
    if (test.stride() > 1)
        return true;
    if (test.is_unsigned())
        return options.option_u;
    if (loop.may_end_early())
        return test.relation != NEQ && keeps_its_sign(test);
    return keeps_its_sign(test) || walks_through_object(loop);
}

} // namespace kavrin::opt
