// The blocks from one to another in the layout, such as those of a loop. The blocks must be
// numbered in layout order.
#pragma once

#include "opt/ir/flow_graph.h"
#include "opt/ir/tree_query.h"

namespace kavrin::opt {

class BlockRange {
public:
    BlockRange(Block* first, Block* last) : first_(first), last_(last) {}

    FlowGraph::Forwards begin() const { return FlowGraph::Forwards(first_); }
    FlowGraph::Forwards end() const { return FlowGraph::Forwards(last_->next); }

    bool contains(const Block* block) const {
        return first_->dfn <= block->dfn && block->dfn <= last_->dfn;
    }
    bool contains_all(const BlockList& blocks) const;

    // Whether a block other than the first is entered from outside.
    bool has_side_entry() const;

    // Whether a block other than the last branches out.
    bool has_side_exit() const;

    bool has_return() const;
    bool has_call() const;
    SymbolSet assigned_variables() const;

    template <class Visit>
    void for_each_node(const Visit& visit) const {
        for (const Block* block : *this)
            for (const Stmt& stmt : block->stmts)
                opt::for_each_node<const Node>(stmt.tree, visit);
    }

private:
    Block* first_;
    Block* last_;
};

} // namespace kavrin::opt
