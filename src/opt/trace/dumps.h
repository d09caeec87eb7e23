// Listings of trees and blocks for the trace file. Without -# they do nothing.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// One line for each node, in prefix order.
void dump_tree(Trace& trace, const Node* tree);

// The labels, neighbours and loop depth of a block.
void dump_block_head(Trace& trace, const Block& block);

// One line of C for each statement of the blocks `first` to `last`.
void dump_bb_range(Trace& trace, const Block* first, const Block* last);

} // namespace kavrin::opt
