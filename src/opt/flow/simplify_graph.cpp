// The blocks are swept in layout order, and each is rewritten until nothing applies to it. A block
// is deleted by emptying it; it leaves the layout at the end of the sweep.
#include "opt/flow/simplify_graph.h"

#include "opt/flow/branch_rules.h"
#include "opt/flow/build_graph.h"
#include "opt/simplify/simplify.h"
#include "opt/target/costs.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace kavrin::opt {
namespace {

using enum Op;

constexpr int max_sweeps = 20;

// ---- Guarded loops

bool same_condition(const Node* a, const Node* b) {
    return trees_equal(a, b) || (swapped_op(b->op) == a->op && trees_equal(a->left, b->right) &&
                                 trees_equal(a->right, b->left));
}

bool same_two_successors(const Block* a, const Block* b) {
    return a->succs.size() == 2 && b->succs.size() == 2 && b->succs.contains(a->succs[0]) &&
           b->succs.contains(a->succs[1]);
}

// Notes a loop that is entered by the same test that repeats it: if (c) do ... while (c);
void mark_guarded_loop(Function& fn, Block* header, EqualTests& equal_tests) {
    if (header == fn.cfg.first() || header->guarded_loop || header->succs.empty() ||
        header->preds.size() != 2)
        return;
    Block* entry = header->preds.earliest();
    const Block* tail = header->preds.latest();
    if (entry->dfn >= header->dfn || tail->dfn < header->dfn || !same_two_successors(entry, tail))
        return;
    Node* guard = entry->last_tree();
    const Node* test = tail->last_tree();
    if (!guard->is(IF) || !test->is(IF))
        return;
    if (guard->if_true()->target() != test->if_true()->target()) {
        if (!is_relation(guard->left->op))
            return;
        swap_targets(guard);
        equal_tests.forget(entry);
    }
    if (same_condition(guard->left, test->left))
        header->guarded_loop = fn.trees.copy_tree(test->left);
}

// ---- Joining blocks

// Puts `following` in the place of the block's transfer of control.
void join_stmts(Function& fn, Block* block, StmtList following) {
    Stmt& transfer = block->stmts.back();
    transfer.tree = keep_side_effects(fn, transfer.tree->left);
    if (!transfer.tree)
        block->stmts.pop_back();
    block->stmts.splice(block->stmts.end(), following);
}

void take_successors(Block* block, const Block* source) {
    unlink_successors(block);
    block->succs = source->succs;
    for (Block* successor : block->succs)
        successor->preds.add(block);
}

void merge(Function& fn, Block* block, Block* next) {
    join_stmts(fn, block, std::exchange(next->stmts, {}));
    take_successors(block, next);
    unlink_successors(next);
}

// Whether the block falls into `next` as it is.
bool is_adjacent(const Block* block, const Block* next) {
    const Block* between = block->next;
    while (between && between != next && between->preds.empty())
        between = between->next;
    return between == next;
}

// A test is worth copying if it leads forward and few blocks would copy it.
bool is_worth_copying(const Function& fn, const Block* test) {
    const auto jumps = [](const Block* from) { return from->succs.size() == 1; };
    const int max_copies = test == fn.cfg.first() ? 1 : 2;
    return test->succs.earliest()->dfn > test->dfn &&
           (test->first_tree()->left->is(NAME) ||
            std::count_if(test->preds.begin(), test->preds.end(), jumps) <= max_copies);
}

bool can_duplicate(const Function& fn, const Block* block, const Block* next) {
    const Node* tree = next->first_tree();
    if (next->loop_var || next->stmts.size() != 1)
        return false;
    return (tree->is(RETURN) || (is_ordinary_if(tree) && is_worth_copying(fn, next))) &&
           !is_adjacent(block, next) && is_simple_exit(tree);
}

class Sweep {
public:
    Sweep(Function& fn, Stage stage, EqualTests& equal_tests)
        : fn_(fn), stage_(stage), equal_tests_(equal_tests) {
        equal_tests_.forget_all();
    }

    bool run() && {
        for (Block* block : fn_.cfg) {
            mark_guarded_loop(fn_, block, equal_tests_);
            remove_dead_block(block);
            simplify_block(block);
        }
        for (Block* block : fn_.cfg)
            remove_dead_block(block);
        for (Block* block : fn_.cfg)
            if (block->stmts.empty())
                fn_.cfg.remove_from_layout(block);
        fn_.cfg.number_in_layout_order();
        return changed_;
    }

private:
    void remove_dead_block(Block* block) {
        if (!block->preds.empty() || block == fn_.cfg.first() || block->stmts.empty())
            return;
        changed_ = true;
        block->stmts.clear();
        equal_tests_.forget(block);
        const BlockList successors = block->succs;
        unlink_successors(block);
        for (Block* successor : successors)
            remove_dead_block(successor);
    }

    void simplify_block(Block* block) {
        std::unordered_set<const Block*> copied; // copying must not go round a cycle
        for (bool again = true; again; changed_ |= again) {
            again = block->succs.size() > 1 && simplify_branch(fn_, block, equal_tests_);
            if (stage_ == Stage::late)
                again |= convert_if_forgetting_arms(block);
            if (block->succs.size() == 1)
                again |= merge_or_duplicate(block, copied);
            if (again)
                equal_tests_.forget(block);
        }
    }

    // An IF that becomes an expression takes it from an arm that no other block reaches.
    bool convert_if_forgetting_arms(Block* block) {
        if (block->succs.size() != 2)
            return convert_if(fn_, block);
        const std::array arms{block->succs[0], block->succs[1]};
        if (!convert_if(fn_, block))
            return false;
        for (const Block* arm : arms)
            if (arm->preds.empty() || arm->preds.is_only(block))
                equal_tests_.forget(arm);
        return true;
    }

    bool merge_or_duplicate(Block* block, std::unordered_set<const Block*>& copied) {
        Block* next = block->succs.front();
        if (next == block)
            return false;
        if (next != fn_.cfg.first() && next->preds.is_only(block)) {
            merge(fn_, block, next);
            equal_tests_.forget(next);
            return true;
        }
        if (Label* end = follow_jumps(fn_.cfg.label_of(next)); end->block != next) {
            join_stmts(fn_, block, {next->stmts.front().with(fn_.trees.new_branch(end))});
            replace_transfer(block, block->last_tree());
            return true;
        }
        if (!can_duplicate(fn_, block, next) || !copied.insert(next).second)
            return false;
        join_stmts(fn_, block, fn_.trees.copy_stmt_list(next->stmts));
        take_successors(block, next);
        return true;
    }

    Function& fn_;
    Stage stage_;
    EqualTests& equal_tests_;
    bool changed_ = false;
};

} // namespace

void simpcfg(Function& fn, Stage stage) {
    fn.trace.entering("simpcfg");
    int sweeps = 0;
    EqualTests equal_tests(fn);
    while (Sweep(fn, stage, equal_tests).run())
        if (++sweeps == max_sweeps)
            return;
    if (sweeps > 0)
        renumber_cfg(fn);
}

} // namespace kavrin::opt
