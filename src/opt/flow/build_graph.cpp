#include "opt/flow/build_graph.h"

#include "common/host/format.h"
#include "opt/abort.h"
#include "opt/transform/tail_recursion.h"

#include <algorithm>
#include <vector>

namespace kavrin::opt {
namespace {

using enum Op;

bool is_unconditional_transfer(const Node* tree) {
    return tree->is(BRANCH) || tree->is(RETURN) || tree->is(URETURN);
}

bool has_default(const Node* cases) {
    return (cases->is(COMMA) ? cases->right : cases)->is(DEFAULT);
}

// Cuts the statements into blocks. It works from the last statement to the first, so the block that
// control would fall into is always made already.
class BlockMaker {
public:
    explicit BlockMaker(Function& fn) : fn_(fn) {}

    // Returns the exit block.
    Block* run() {
        StmtList& stmts = fn_.stmts;
        Block* exit = fn_.cfg.prepend_block({Stmt{new_return()}});
        fn_.cfg.label_of(exit);
        if (stmts.empty() || !is_unconditional_transfer(stmts.back().tree))
            stmts.push_back({new_return()});
        while (!stmts.empty())
            take_last_statement();
        close_block();
        return exit;
    }

private:
    Node* new_return() {
        return fn_.trees.new_node(URETURN, fn_.trees.new_name(fn_.symbol), nullptr, int_type);
    }

    void take_last_statement() {
        Node* tree = fn_.stmts.back().tree;
        if (tree->is(LABELDEF)) {
            fn_.stmts.pop_back();
            return define_label(tree->label);
        }
        if (tree->is(IF))
            close_block();
        else if (tree->is(SWITCH))
            end_block_with_switch(tree);
        else if (is_unconditional_transfer(tree))
            pending_.clear(); // no label leads to them
        pending_.splice(pending_.begin(), fn_.stmts, std::prev(fn_.stmts.end()));
    }

    void close_block() {
        if (!pending_.empty())
            fn_.cfg.prepend_block(std::exchange(pending_, {}));
    }

    void define_label(Label* label) {
        close_block();
        Block* block = fn_.cfg.first();
        block->labels.insert(block->labels.begin(), label);
        label->block = block;
        if (fn_.stmts.empty())
            return;
        const Stmt& before = fn_.stmts.back();
        if (!is_control(before.tree->op) || before.tree->is(SWITCH))
            fn_.stmts.push_back(before.with(fn_.trees.new_branch(label)));
    }

    // A value without a case goes where control would go next, so that becomes the default.
    void end_block_with_switch(Node* tree) {
        if (!pending_.empty() && !pending_.front().tree->is(BRANCH))
            close_block();
        if (!has_default(tree->right)) {
            Trees& trees = fn_.trees;
            Node* target = pending_.empty() ? trees.new_labelref(fn_.cfg.label_of(fn_.cfg.first()))
                                            : pending_.front().tree->left;
            Node* otherwise = trees.new_node(DEFAULT, target, nullptr, int_type);
            tree->right = trees.new_node(COMMA, tree->right, otherwise, int_type);
        }
        pending_.clear();
    }

    Function& fn_;
    StmtList pending_; // the block being formed
};

void link_successors(Function& fn, Block* block, Block* exit) {
    Node*& transfer = block->stmts.back().tree;
    if (transfer->is(URETURN) && block != exit)
        transfer = fn.trees.new_branch(exit->labels.front());
    block->succs.clear();
    for_each_label_ref(transfer, [&](const Node* ref) {
        if (!ref->target())
            optimizer_abort(
                format("\n!!! COMPILER (OPTIMIZER) ERROR IN 'find_label', INDEX=%d !!!\n",
                       ref->label->index));
        block->succs.add(ref->target());
    });
}

void link_blocks(Function& fn, Block* exit) {
    int count = 0;
    for (Block* block : fn.cfg) {
        block->uon = ++count;
        link_successors(fn, block, exit);
        if (fn.options.opt_level >= 2)
            remove_tail_recursion(fn, block);
    }
}

// The successor that is visited last is laid out first. Blocks that leave the function go last, so
// that each lands right behind the test that leads to it.
void order_successors(Block* block) {
    const auto goes_on = [](const Block* successor) { return !successor->succs.empty(); };
    if (block->succs.size() < 2 || std::ranges::all_of(block->succs, goes_on))
        return;
    std::vector<Block*> order(block->succs.begin(), block->succs.end());
    const auto exits = std::stable_partition(order.begin(), order.end(), goes_on);
    std::reverse(exits, order.end());
    block->succs.assign(std::move(order));
}

// Marks the blocks that it reaches with a dfn other than 0.
std::vector<Block*> reverse_post_order(Block* entry) {
    struct Visit {
        Block* block;
        BlockList::Iterator next_successor;
    };
    std::vector<Block*> finished;
    std::vector<Visit> path{{entry, entry->succs.begin()}};
    entry->dfn = 1;
    while (!path.empty()) {
        Visit& visit = path.back();
        if (visit.next_successor == visit.block->succs.end()) {
            finished.push_back(visit.block);
            path.pop_back();
        } else if (Block* next = *visit.next_successor++; next->dfn == 0) {
            next->dfn = 1;
            path.push_back({next, next->succs.begin()});
        }
    }
    std::reverse(finished.begin(), finished.end());
    return finished;
}

void drop_unreachable_blocks(Function& fn, const std::vector<Block*>& old_layout) {
    for (Block* block : old_layout) {
        if (block->dfn != 0)
            continue;
        if (!block->stmts.empty())
            fn.trace.print("\nUNREACHABLE BASIC BLOCK: UON==%d\n", block->uon);
        block->stmts.clear();
        block->succs.clear();
    }
}

} // namespace

void build_cfg(Function& fn) {
    Block* exit = BlockMaker(fn).run();
    link_blocks(fn, exit);
    renumber_cfg(fn);
}

void renumber_cfg(Function& fn) {
    FlowGraph& cfg = fn.cfg;
    std::vector<Block*> old_layout;
    for (Block* block : cfg) {
        block->preds.clear();
        block->dfn = 0;
        order_successors(block);
        old_layout.push_back(block);
    }
    cfg.set_layout(reverse_post_order(cfg.first()));
    cfg.number_in_layout_order();
    for (Block* block : cfg.backwards()) {
        for (Block* successor : block->succs)
            successor->preds.append(block);
        if (!block->labels.empty())
            block->labels.front()->index = block->dfn;
    }
    drop_unreachable_blocks(fn, old_layout);
}

} // namespace kavrin::opt
