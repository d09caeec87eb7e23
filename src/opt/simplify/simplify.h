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

// Most nodes lift the leading commas of an operand out of themselves, (a, b) + y -> a, (b + y),
// and each lift passes every comma, so a walk from the leaves up would pass the commas of a chain
// of terms once for each term after them: x + (v = 1) + (v = 2) ... leaves a comma for each
// (v = i). Such a walk holds the leading commas of each operand apart instead, as long as they
// come out of each lift as they went in, and a lift costs nothing for the commas it passes.
class LiftedCommas {
public:
    LiftedCommas() = default;
    LiftedCommas(const LiftedCommas&) = delete;
    LiftedCommas& operator=(const LiftedCommas&) = delete;

    // Holds the leading commas of the tree, and returns what they lead to.
    Node* take(Node* tree);

    // The commas put back in front of the tree: the whole that it stands for.
    [[nodiscard]] Node* put_back(Node* tree);

private:
    friend Node* simplify_lifting(Function& fn, Node* node, LiftedCommas& commas,
                                  LiftedCommas& right_commas);
    void lift_or_put_back(Function& fn, Node* node, LiftedCommas& right_commas);
    void append(LiftedCommas& later);
    void lift_out_of(const Node* node);

    Node* first_ = nullptr;
    Node* last_ = nullptr; // its right operand is the tree, once they are put back
    // The commas up to this one were last lifted out of a node of this type and size, which they
    // take when they are put back.
    Node* lifted_ = nullptr;
    Type type_;
    std::int32_t nsize_ = no_size;
};

// simplify_node for a walk from the leaves up, which holds the leading commas of the node's
// operands in `commas` and `right_commas`. Those of the tree that it returns are held in `commas`.
Node* simplify_lifting(Function& fn, Node* node, LiftedCommas& commas, LiftedCommas& right_commas);

// A new node over simplified operands, simplified.
Node* simplified(Function& fn, Op op, Node* left, Node* right, Type type);

// The simplified `!condition`.
Node* negate_condition(Function& fn, Node* condition);

// What must still be evaluated of a tree whose value is not needed. If that is nothing, the result
// is null and the tree is untouched.
Node* keep_side_effects(Function& fn, Node* tree);

} // namespace kavrin::opt
