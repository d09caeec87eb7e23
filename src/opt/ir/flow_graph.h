// The blocks and labels of one function, and the order in which the blocks will be written.
//
//     for (Block* block : fn.cfg) ...
//     for (Block* block : fn.cfg.backwards()) ...
//
// A walk follows the links as they are at each step, so blocks may be inserted or taken out on the
// way. A block that has left the layout stays allocated until the function is done.
#pragma once

#include "opt/ir/block.h"

#include <deque>
#include <span>

namespace kavrin::opt {

template <Block* Block::*link>
class BlockWalk {
public:
    explicit BlockWalk(Block* start) : block_(start) {}
    BlockWalk begin() const { return *this; }
    BlockWalk end() const { return BlockWalk(nullptr); }
    Block* operator*() const { return block_; }
    void operator++() { block_ = block_->*link; }
    bool operator==(const BlockWalk&) const = default;

private:
    Block* block_;
};

class FlowGraph {
public:
    using Forwards = BlockWalk<&Block::next>;
    using Backwards = BlockWalk<&Block::prev>;

    // The highest dfn. Whoever numbers the blocks keeps it right.
    int bb_count = 0;

    Block* first() const { return first_; }
    Block* last() const { return last_; }
    Forwards begin() const { return Forwards(first_); }
    Forwards end() const { return Forwards(nullptr); }
    Backwards backwards() const { return Backwards(last_); }

    // Above the serial number of every block.
    std::size_t blocks_made() const { return blocks_.size(); }

    // A label that starts no block yet, with a generated or a given number.
    Label* new_label() { return new_label(--last_generated_); }
    Label* new_label(int index);

    // The block's first label; it gets one if it has none.
    Label* label_of(Block* block);

    // A block without label or edges at the start of the layout.
    Block* prepend_block(StmtList stmts);

    // A block without edges, with a generated label, behind `after` in the layout.
    Block* insert_block(int dfn, Block* after, StmtList stmts);

    // Takes a block out of the layout and gives it dfn 0.
    void remove_from_layout(Block* block);

    // Makes `order` the layout. The blocks keep their numbers.
    void set_layout(std::span<Block* const> order);

    // Numbers the blocks 1 .. bb_count as they stand.
    void number_in_layout_order();

private:
    Block* make_block(StmtList stmts);
    void link_after(Block* after, Block* block);

    std::deque<Block> blocks_;
    std::deque<Label> labels_;
    Block* first_ = nullptr;
    Block* last_ = nullptr;
    int last_generated_ = 0;
};

} // namespace kavrin::opt
