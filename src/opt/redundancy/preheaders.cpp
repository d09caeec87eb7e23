/*
 * Numbers the blocks and splits those loop headers that lack a block of their own in front, then
 * weeds out guards that the loop does not repeat. Both tasks tell back edges by comparing layout
 * numbers, so drop_stale_guards relies on the numbers that insert_preheaders assigns.
 */
#include "opt/redundancy/preheaders.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kavrin::opt {
namespace {

// Puts the blocks that the walk has yet to number behind all that it has.
constexpr int not_reached = std::numeric_limits<int>::max();

bool is_back_edge(const Block* from, const Block* to) {
    return from->dfn >= to->dfn;
}

// A single predecessor with no other successor already serves as a preheader. One that branches
// counts as 2, because code moved there would also run on its other path. The first block is also
// entered by the call, which no edge shows.
bool needs_preheader(const FlowGraph& cfg, const Block* block) {
    bool heads_loop = false;
    int entries = 0;
    for (const Block* pred : block->preds) {
        if (is_back_edge(pred, block))
            heads_loop = true;
        else
            entries += pred->succs.size() > 1 ? 2 : 1;
    }
    return heads_loop && (entries >= 2 || block == cfg.first());
}

// The block keeps its labels and with them the ways in; a new header takes its statements.
void split_header(Function& fn, Block* block) {
    Block* header = fn.cfg.insert_block(not_reached, block, std::exchange(block->stmts, {}));
    Label* label = fn.cfg.label_of(header);
    header->uon = std::exchange(block->uon, Block::uon_preheader);
    header->guarded_loop = std::exchange(block->guarded_loop, {});

    header->succs = std::exchange(block->succs, {});
    for (Block* succ : header->succs) {
        succ->preds.remove(block);
        succ->preds.add(header);
    }
    // The successors have moved by now, so a block that looped to itself appears here as header,
    // whose number not_reached makes it a back edge too. The list is copied because remove_edge
    // changes it.
    for (Block* pred : BlockList(block->preds)) {
        if (is_back_edge(pred, block)) {
            relabel_tree(pred->last_tree(), block, label);
            remove_edge(pred, block);
            add_edge(pred, header);
        }
    }
    // The statement to copy from is in header by now, and there must be at least one.
    block->stmts.push_back(header->stmts.front().with(fn.trees.new_branch(label)));
    add_edge(block, header);
}

// Only operands count, in either order: i < n matches n > i, and i >= n as well.
bool compare_the_same(const Node* a, const Node* b) {
    if (!is_relation(a->op) || !is_relation(b->op))
        return false;
    return (trees_equal(a->left, b->left) && trees_equal(a->right, b->right)) ||
           (trees_equal(a->left, b->right) && trees_equal(a->right, b->left));
}

bool repeats_guard(const Block* header) {
    return std::any_of(header->preds.begin(), header->preds.end(), [&](const Block* pred) {
        const Node* test = pred->last_tree();
        return is_back_edge(pred, header) && test->is(Op::IF) &&
               compare_the_same(test->left, header->guarded_loop);
    });
}

} // namespace

void insert_preheaders(Function& fn) {
    for (Block* block : fn.cfg)
        block->dfn = not_reached;
    fn.cfg.bb_count = 0;
    for (Block* block : fn.cfg) {
        block->dfn = ++fn.cfg.bb_count;
        if (!block->labels.empty())
            block->labels.front()->index = block->dfn;
        if (needs_preheader(fn.cfg, block)) {
            fn.trace.print("\t\t Block needs a pre-header: DFN=%d, UON=%d\n", block->dfn,
                           block->uon);
            split_header(fn, block);
        }
    }
}

void drop_stale_guards(Function& fn) {
    for (Block* block : fn.cfg)
        if (block->guarded_loop && !repeats_guard(block))
            block->guarded_loop = nullptr;
}

} // namespace kavrin::opt
