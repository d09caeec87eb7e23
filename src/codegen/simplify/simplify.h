// Rewrites a reduced tree into a cheaper one. The rules are tried on a node before its operands
// are simplified, since some look for what the source wrote (*p++), and again afterwards.
#pragma once

#include "codegen/options.h"
#include "codegen/tree/node.h"

namespace kavrin::codegen {

// Returns the new root. A statement is simplified for Use::effect.
Node* opt_tree(Node* tree, Use use, NodePool& nodes, const Options& options);

} // namespace kavrin::codegen
