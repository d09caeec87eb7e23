// The first step for every tree: from the view of the C source to that of the machine. Members
// become word offsets, casts that need no code vanish, every floating type becomes float, and the
// operations that the processor lacks are put in terms of those it has.
#pragma once

#include "codegen/tree/node.h"

namespace kavrin::codegen {

// Returns the new root. Throws DamagedInput where an operator lacks the operands that it needs.
Node* reduce_tree(Node* tree, NodePool& nodes);

} // namespace kavrin::codegen
