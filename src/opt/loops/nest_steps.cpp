#include "opt/loops/nest_steps.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

using enum Op;

// The c of v = v + c, v += c and v++.
std::optional<std::int32_t> constant_increment(const Node* store) {
    if (is_step(store))
        return step_size(store);
    if ((store->is(PLUSASG) || store->is(PLUSPLUS)) && store->right->is(ICON))
        return store->right->value;
    return std::nullopt;
}

class InnerSteps {
public:
    InnerSteps(const LoopNest& nest, DeltaCandidate& candidate)
        : nest_(nest), candidate_(candidate) {}

    std::optional<InnerFault> add_up() {
        for (const Block* block : BlockRange(nest_.inner_header, nest_.inner_tail))
            for (const Block* pred : block->preds)
                if (block != nest_.inner_header &&
                    (pred->dfn < nest_.inner_header->dfn || pred->dfn >= nest_.inner_tail->dfn))
                    return InnerFault::side_entry;
        examine_loop(nest_.inner_header, nest_.inner_tail, 1);
        return fault_;
    }

private:
    // How often a block runs in an iteration, if that is known.
    using Times = std::optional<std::int32_t>;

    void examine_loop(Block* header, Block* tail, Times times) {
        for (Block* block = header; block != tail->next && !fault_; block = block->next) {
            const Times block_times = furthest_target_ > block->dfn ? std::nullopt : times;
            Block* nested_tail = block == header ? nullptr : latest_back_edge(block);
            if (!nested_tail) {
                examine_block(block, block_times);
            } else if (nested_tail->dfn > tail->dfn) {
                fault_ = InnerFault::side_entry;
            } else {
                examine_loop(block, nested_tail, repeated(block_times, block, nested_tail));
                block = nested_tail;
            }
        }
    }

    static Block* latest_back_edge(const Block* block) {
        Block* latest = block->preds.empty() ? nullptr : block->preds.latest();
        return latest && latest->dfn >= block->dfn ? latest : nullptr;
    }

    // The count of a nested loop holds if nothing but its tail repeats it or leaves it.
    static Times repeated(Times times, Block* header, Block* tail) {
        const std::int32_t count = constant_count(header).value_or(0);
        if (!times || count <= 0 || header->preds.size() != 2 || !count_down_of(header, tail) ||
            BlockRange(header, tail).has_side_exit())
            return std::nullopt;
        return target::multiply(*times, count);
    }

    void examine_block(Block* block, Times times) {
        BlockRange(block, block).for_each_node([&](const Node* node) {
            if (const Symbol* variable = assigned_variable(node); variable && !fault_)
                fault_ = examine_store(node, variable, times);
        });
        for (const Block* succ : block->succs)
            if (succ->dfn <= nest_.inner_tail->dfn)
                furthest_target_ = std::max(furthest_target_, succ->dfn);
    }

    std::optional<InnerFault> examine_store(const Node* store, const Symbol* variable,
                                            Times times) {
        if (variable == candidate_.index || variable == candidate_.base)
            return InnerFault::index_or_base_assigned;
        if (variable != candidate_.variable)
            return std::nullopt;
        if (!times)
            return InnerFault::steps_not_countable;
        const std::optional<std::int32_t> increment = constant_increment(store);
        if (!increment)
            return InnerFault::variable_not_stepped;
        candidate_.d1 = target::add(candidate_.d1, target::multiply(*times, *increment));
        return std::nullopt;
    }

    const LoopNest& nest_;
    DeltaCandidate& candidate_;
    std::optional<InnerFault> fault_;
    int furthest_target_ = 0; // the blocks in front of it can be jumped over
};

std::optional<OuterFault> examine_outer(const Node* node, DeltaCandidate& candidate,
                                        bool is_before) {
    if (node->is_name_of(candidate.variable))
        return OuterFault::variable_read;
    const Symbol* variable = assigned_variable(node);
    if (!variable)
        return std::nullopt;
    if (variable == candidate.base)
        return OuterFault::base_assigned;
    if (variable == candidate.variable)
        return OuterFault::variable_assigned;
    if (variable != candidate.index)
        return std::nullopt;
    if (is_before)
        return OuterFault::index_assigned_before;
    const std::optional<std::int32_t> increment = constant_increment(node);
    if (!increment)
        return OuterFault::index_not_stepped;
    candidate.d2 = target::add(candidate.d2, *increment);
    return std::nullopt;
}

} // namespace

std::optional<OuterFault> check_delta2(const LoopNest& nest, DeltaCandidate& candidate) {
    std::optional<OuterFault> fault;
    bool is_before = true;
    for (const Block* block : {nest.outer_header, nest.outer_tail}) {
        for (const Stmt& stmt : block->stmts) {
            if (&stmt == &*candidate.stmt)
                is_before = false;
            else if (any_node(stmt.tree, [&](const Node* node) {
                         fault = examine_outer(node, candidate, is_before);
                         return fault.has_value();
                     }))
                return fault;
        }
    }
    return std::nullopt;
}

std::optional<InnerFault> check_delta1(const LoopNest& nest, DeltaCandidate& candidate) {
    return InnerSteps(nest, candidate).add_up();
}

} // namespace kavrin::opt
