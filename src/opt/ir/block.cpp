#include "opt/ir/block.h"

#include "opt/ir/tree_query.h"

namespace kavrin::opt {
namespace {

bool comes_before(const Block* a, const Block* b) {
    return a->dfn < b->dfn;
}

} // namespace

void BlockList::sort_by_dfn() {
    std::stable_sort(blocks_.begin(), blocks_.end(), comes_before);
}

Block* BlockList::earliest() const {
    return *std::min_element(begin(), end(), comes_before);
}

Block* BlockList::latest() const {
    return *std::max_element(begin(), end(), comes_before);
}

bool values_carry_on(const Block* block, const Block* next) {
    const BlockList& succs = block->succs;
    return next && next->preds.is_only(block) && succs[0]->dfn > block->dfn &&
           (succs.size() < 2 || succs[1]->dfn > block->dfn);
}

void unlink_successors(Block* block) {
    for (Block* successor : block->succs)
        successor->preds.remove(block);
    block->succs.clear();
}

void link_label_targets(Block* block, const Node* tree) {
    for_each_label_ref(tree, [&](const Node* ref) { add_edge(block, ref->target()); });
}

void relabel_tree(Node* tree, const Block* from, Label* to) {
    for_each_label_ref(tree, [&](Node* ref) {
        if (ref->target() == from)
            ref->label = to;
    });
}

} // namespace kavrin::opt
