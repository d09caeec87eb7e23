// The phases replace operands freely, so the type written on a node drifts from what its operator
// needs. Before a tree is written its types are derived again and the missing conversions put in.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// The integral promotion.
Type promote_type(Type type);

// The type of `left op right` by the usual arithmetic conversions; with a pointer, its type.
Type arith_result_type(const Node* left, const Node* right);

// The tree converted to `type`, where such a conversion exists. A constant is converted at once.
Node* coerce_tree(Function& fn, Type type, Node* tree);

// The assignment that passes an argument of a call to a variable instead; itself not simplified.
Node* assign_argument(Function& fn, Symbol* variable, Node* argument);

// x = x op y  ->  x op= y, if that means the same. Tells whether it did.
bool contract_assignment(Node* assignment);

// Makes a statement fit for the code generator. On the way it drops the copies and comparisons
// between variables that have come to share a register.
Node* propagate_types(Function& fn, Node* tree);

} // namespace kavrin::opt
