// Listings of trees and blocks for the trace file. Without -# they do nothing.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// One line for each node, in prefix order.
void dump_tree(Trace& trace, const Node* tree);

// The labels, neighbours and loop depth of a block.
void dump_block_head(Trace& trace, const Block& block);

// Each statement numbered from 1, with its lines in the source and in the function, and its tree
// node by node.
void dump_stmt_list(Trace& trace, const StmtList& stmts);

// Everything the blocks `first` to `last` know: their labels, the counted loop that a header
// controls, their neighbours and depth, and their statements node by node.
void dump_blocks(Trace& trace, const Block* first, const Block* last);

// One line of C for each statement of the blocks `first` to `last`.
void dump_bb_range(Trace& trace, const Block* first, const Block* last);

} // namespace kavrin::opt
