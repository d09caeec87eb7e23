// The layout is the post-order of a depth-first walk against the edges, from the exits.
#include "opt/flow/rotate_loops.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace kavrin::opt {
namespace {

// The exits, then the rest for the sake of endless loops; each group last block first.
std::vector<Block*> starting_points(FlowGraph& cfg) {
    std::vector<Block*> starts;
    for (Block* block : cfg.backwards())
        starts.push_back(block);
    std::stable_partition(starts.begin(), starts.end(),
                          [](const Block* block) { return block->succs.empty(); });
    return starts;
}

class Layout {
public:
    explicit Layout(Block* entry) : order_{entry}, visited_{entry} {}

    void place_after_predecessors(Block* block) {
        if (!visited_.insert(block).second)
            return;
        block->preds.sort_by_dfn();
        for (Block* predecessor : block->preds)
            place_after_predecessors(predecessor);
        order_.push_back(block);
    }

    const std::vector<Block*>& order() const { return order_; }

private:
    std::vector<Block*> order_;
    std::unordered_set<const Block*> visited_;
};

} // namespace

void rotate_loops(Function& fn) {
    if (fn.cfg.bb_count < 2)
        return;
    fn.trace.entering("rotate_loops");
    Layout layout(fn.cfg.first());
    for (Block* start : starting_points(fn.cfg))
        layout.place_after_predecessors(start);
    fn.cfg.set_layout(layout.order());
    fn.cfg.number_in_layout_order();
}

} // namespace kavrin::opt
