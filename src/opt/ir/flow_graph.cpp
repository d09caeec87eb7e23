#include "opt/ir/flow_graph.h"

namespace kavrin::opt {

Label* FlowGraph::new_label(int index) {
    labels_.push_back({.index = index});
    return &labels_.back();
}

Label* FlowGraph::label_of(Block* block) {
    if (block->labels.empty()) {
        block->labels.push_back(new_label());
        block->labels.front()->block = block;
    }
    return block->labels.front();
}

Block* FlowGraph::prepend_block(StmtList stmts) {
    Block* block = make_block(std::move(stmts));
    link_after(nullptr, block);
    return block;
}

Block* FlowGraph::insert_block(int dfn, Block* after, StmtList stmts) {
    Block* block = make_block(std::move(stmts));
    block->dfn = dfn;
    label_of(block);
    link_after(after, block);
    return block;
}

// The block keeps its own links, so that a walk that stands on it can go on.
void FlowGraph::remove_from_layout(Block* block) {
    (block->prev ? block->prev->next : first_) = block->next;
    (block->next ? block->next->prev : last_) = block->prev;
    block->dfn = 0;
}

void FlowGraph::set_layout(std::span<Block* const> order) {
    first_ = last_ = nullptr;
    for (Block* block : order)
        link_after(last_, block);
}

void FlowGraph::number_in_layout_order() {
    bb_count = 0;
    for (Block* block : *this)
        block->dfn = ++bb_count;
}

Block* FlowGraph::make_block(StmtList stmts) {
    Block* block = &blocks_.emplace_back();
    block->serial = blocks_.size() - 1;
    block->stmts = std::move(stmts);
    return block;
}

void FlowGraph::link_after(Block* after, Block* block) {
    Block*& forward = after ? after->next : first_;
    block->prev = after;
    block->next = forward;
    (forward ? forward->prev : last_) = block;
    forward = block;
}

} // namespace kavrin::opt
