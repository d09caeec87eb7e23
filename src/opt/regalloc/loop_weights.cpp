#include "opt/regalloc/loop_weights.h"

#include "opt/ir/block_range.h"
#include "opt/target/clobbers.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

using enum Op;

// Groups the blocks that reach each other (Tarjan's strongly connected components).
class Cycles {
public:
    explicit Cycles(const FlowGraph& cfg) : marks_(cfg.bb_count + 1) {
        for (const Block* block : cfg)
            if (marks_[block->dfn].visit == 0)
                search(block);
    }

    bool share_cycle(const Block* a, const Block* b) const {
        return marks_[a->dfn].component == marks_[b->dfn].component;
    }

private:
    struct Mark {
        int visit = 0;
        int component = 0;
    };

    // Returns the earliest open visit that the block leads back to.
    int search(const Block* block) {
        const int visit = marks_[block->dfn].visit = ++visits_;
        const std::size_t opened = open_.size();
        open_.push_back(block);
        int earliest = visit;
        for (const Block* successor : block->succs) {
            const Mark mark = marks_[successor->dfn];
            if (mark.component == 0)
                earliest = std::min(earliest, mark.visit == 0 ? search(successor) : mark.visit);
        }
        for (; earliest == visit && open_.size() > opened; open_.pop_back())
            marks_[open_.back()->dfn].component = visit;
        return earliest;
    }

    std::vector<Mark> marks_; // by dfn
    std::vector<const Block*> open_;
    int visits_ = 0;
};

// The dfn of the last block that loops back to the header, or 0.
int back_edge_tail(const Block* header, const Cycles& cycles) {
    int tail = 0;
    for (const Block* pred : header->preds)
        if (pred->dfn >= header->dfn && cycles.share_cycle(pred, header))
            tail = std::max(tail, pred->dfn);
    return tail;
}

void set_loop_depths(FlowGraph& cfg) {
    const Cycles cycles(cfg);
    for (Block* block : cfg)
        block->loop_depth = 0;
    for (Block* header : cfg) {
        const int tail = back_edge_tail(header, cycles);
        for (Block* block = header; block && block->dfn <= tail; block = block->next)
            if (cycles.share_cycle(block, header))
                ++block->loop_depth;
    }
}

// Nothing in it needs the repeat registers.
bool repeat_safe(const Block* block, const Block* header, const Block* tail) {
    return std::none_of(block->stmts.begin(), block->stmts.end(), [&](const Stmt& stmt) {
        return any_node(stmt.tree, [&](const Node* node) {
            return is_call(node->op) || needs_runtime_call(node) ||
                   (node->is(LOOP) && block != header) || (node->is(ENDLOOP) && block != tail);
        });
    });
}

// A repeat block holds no other loop, and must be left at its end: after a jump or a return from
// its middle the processor would stay in repeat mode.
bool fits_repeat_block(Block* header, Block* tail) {
    const BlockRange loop(header, tail);
    if (loop.has_side_entry() || loop.has_side_exit() || loop.has_return())
        return false;
    for (const Block* block : loop) {
        const auto leads_forward = [block](const Block* pred) { return pred->dfn < block->dfn; };
        if ((block != header && !block->preds.all(leads_forward)) ||
            !repeat_safe(block, header, tail))
            return false;
    }
    return true;
}

// The counter of the repeat block that this block can head, or null.
const Symbol* find_rc_loop(Block* header) {
    const Node* start = header->first_tree();
    const Symbol* counter = start->is(LOOP) ? candidate_named(start->left) : nullptr;
    if (!counter || header->preds.size() != 2)
        return nullptr;
    const Block* entry = header->preds.earliest();
    Block* tail = header->preds.latest();
    const Node* test = tail->last_tree();
    const bool closes_loop = entry->dfn < header->dfn && tail->dfn >= header->dfn && test->is(IF) &&
                             loop_counter(test->left) == counter;
    return closes_loop && fits_repeat_block(header, tail) ? counter : nullptr;
}

} // namespace

void analyse_loops(Function& fn, CandidateFacts& facts) {
    fn.cfg.number_in_layout_order();
    set_loop_depths(fn.cfg);
    for (Block* block : fn.cfg) {
        if (const Symbol* counter = find_rc_loop(block)) {
            facts.rc_loop_set.add(counter->cand);
            fn.repeat_counters.insert(counter);
        }
    }
}

} // namespace kavrin::opt
