// The sets of triples that describe each block to the global redundancy elimination.
#pragma once

#include "opt/redundancy/triples.h"

namespace kavrin::opt {

struct BlockSets {
    // What the block does.
    BitSet occurs;  // evaluated anywhere in it
    BitSet antloc;  // evaluated before the block changes them
    BitSet avloc;   // evaluated or stored after the block last changes them
    BitSet altered; // the block may change them
    BitSet iv;      // induction variables: integers that the block only ever steps by constants
    BitSet candsr;  // linear in those; a temporary can be stepped along, so they are not `altered`
    bool may_stop = false; // it calls or holds an asm statement, either of which may not come back

    // What holds on entry to it and on exit from it.
    BitSet pavin, pavout; // evaluated on some path that leads here, and not altered since
    BitSet avin, avout;   // the same on every path
    BitSet antin, antout; // evaluated on every path from here, before they are altered, and
                          // the unsafe ones before anything that may not come back

    bool is_iv_step(const Node* node) const {
        return is_step(node) && iv.contains(node->left->triple);
    }
};

// Something for each block, found by its dfn.
template <class T>
class BlockTable {
public:
    explicit BlockTable(const FlowGraph& cfg) : rows_(static_cast<std::size_t>(cfg.bb_count) + 1) {}

    T& operator[](const Block* block) { return rows_[static_cast<std::size_t>(block->dfn)]; }
    const T& operator[](const Block* block) const {
        return rows_[static_cast<std::size_t>(block->dfn)];
    }

private:
    std::vector<T> rows_;
};

} // namespace kavrin::opt
