// The simplifier keeps trees in one canonical form, so that equal values look equal and the other
// phases have few shapes to know:
//
//     3 + x     ->  x + 3            x - 5   ->  x + -5        x += y  ->  x = x + y  (a variable)
//     !x        ->  x == 0           x << 3  ->  x * 8         *p = *p + y  ->  *p += y
//     (*p).m    ->  p->m             f / g   ->  f * RECIP(g)  f((a, b))    ->  a, f(b)
//
// Pointer arithmetic counts words and has no PMCONV or PVCONV. Whoever builds or edits a tree
// simplifies the nodes it touched. Every function here may reuse the nodes it is given.
#pragma once

#include "opt/ir/function.h"

namespace kavrin::opt {

// The tree to use in place of `node`, whose operands must be simplified already. A tree on which
// rules would go on for ever is left half-way, as it stands.
Node* simplify_node(Function& fn, Node* node);

// Simplifies a whole tree, operands first.
Node* simplify_tree(Function& fn, Node* tree);

// A new node over simplified operands, simplified.
Node* simplified(Function& fn, Op op, Node* left, Node* right, Type type);

// The simplified `!condition`.
Node* negate_condition(Function& fn, Node* condition);

// What must still be evaluated of a tree whose value is not needed. If that is nothing, the result
// is null and the tree is untouched.
Node* keep_side_effects(Function& fn, Node* tree);

} // namespace kavrin::opt
