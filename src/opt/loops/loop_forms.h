// The form of a counted loop, and what the phases that make and transform one have in common.
//
//     pre-header:   L = count;                  L = count; INITLOOP(L, L = L - 1);
//     header:       ...                         LOOP(L); ...
//     tail:         if (L = L - 1) goto header  if (ENDLOOP(L = L - 1)) goto header
//
// The second form is marked: the code generator makes a repeat block of it or a decrement and
// branch. Those run until the counter is negative, so it starts one lower.
#pragma once

#include "opt/ir/function.h"
#include "opt/ir/tree_query.h"
#include "opt/redundancy/addresses.h"

namespace kavrin::opt {

// The blocks from `first` to `last` in layout order.
class BlockRange {
public:
    BlockRange(Block* first, Block* last) : first_(first), last_(last) {}

    FlowGraph::Forwards begin() const { return FlowGraph::Forwards(first_); }
    FlowGraph::Forwards end() const { return FlowGraph::Forwards(last_->next); }
    bool contains(const Block* block) const {
        return first_->dfn <= block->dfn && block->dfn <= last_->dfn;
    }

    template <class Visit>
    void for_each_node(const Visit& visit) const {
        for (const Block* block : *this)
            for (const Stmt& stmt : block->stmts)
                opt::for_each_node<const Node>(stmt.tree, visit);
    }

    SymbolSet assigned_variables() const;

private:
    Block* first_;
    Block* last_;
};

// Of two blocks, the one that comes first in the layout, and the other.
Block* earlier_of(const BlockList& two);
Block* later_of(const BlockList& two);

// L = L - 1
Node* new_count_down(Trees& trees, Symbol* counter);

// L = count
Node* new_count_setup(Trees& trees, Symbol* counter, std::int32_t count);

Node* new_initloop(Trees& trees, Symbol* counter, Node* assignment);

// Whether the statement is the LOOP or INITLOOP of the counter.
bool is_marker(const Node* tree, Op marker, const Symbol* counter);

// The L = L - 1 with which `tail` closes the counted loop of `header`, or null if it does not.
Node* count_down_of(const Block* header, const Block* tail);

// The number of iterations, if the block heads a counted loop and that is a constant.
std::optional<std::int32_t> constant_count(const Block* header);

// Makes the tail leave the loop at once, and takes the LOOP and the count from the header.
void open_loop(Function& fn, Block* header, Block* tail);

} // namespace kavrin::opt
