// The simplifier's rewrite rules. A rule looks at one node, and returns the tree that takes its
// place, or null when it does not apply. Rules build new nodes and never change old ones.
#pragma once

#include "codegen/tree/node.h"

namespace kavrin::codegen {

// The node that a rule looks at, and the means to build what replaces it. A replacement keeps the
// type that the parent sees, for the parent's signedness depends on it.
class Site {
public:
    Site(Node& at, Use wanted, NodePool& nodes, bool narrow_mpyi)
        : node(at), op(at.op), left(at.left), right(at.right), use(wanted),
          multiplies_in_24_bits(narrow_mpyi), nodes_(nodes) {}

    Node& node;
    const Op op;
    Node* const left;
    Node* const right;
    const Use use;
    const bool multiplies_in_24_bits;

    // Replacements for the node.
    Node* become(Op new_op, Node* new_left, Node* new_right = nullptr) const;
    Node* become(Node* tree) const { return as(tree, node.ty); }
    Node* become_integer(std::int32_t value) const { return integer(value, node.ty); }
    // The left operand is still evaluated for its side effects.
    Node* become_after_left(Node* constant) const { return become(Op::COMMAOP, left, constant); }

    // Pieces of replacements.
    Node* make(Op new_op, Node* new_left, Node* new_right, TypeWord type) const {
        return nodes_.make_node(new_op, new_left, new_right, type);
    }
    Node* copy(const Node& original) const { return nodes_.copy_node(original); }
    Node* negated(Node* tree) const { return make(Op::UMINUS, tree, nullptr, tree->ty); }
    Node* logical_not(Node* tree) const {
        return make(Op::EXCLAIM, tree, nullptr, BasicType::T_INT);
    }
    Node* integer(std::int32_t value, TypeWord type = BasicType::T_INT) const {
        return nodes_.make_icon(value, type);
    }
    Node* floating(double value, std::string_view text) const;
    Node* zero(TypeWord type) const {
        return type.is_floating() ? floating(0, "0") : integer(0, type);
    }
    // The tree seen as another type, where that takes no conversion.
    Node* as(Node* tree, TypeWord type) const;
    // The operand of a unary node, in that node's place.
    Node* unwrapped(const Node* unary) const { return as(unary->left, unary->ty); }

private:
    NodePool& nodes_;
};

using Rule = Node* (*)(const Site&);

// The replacement by the first of the rules that applies.
template <Rule... rules>
Node* first_of(const Site& site) {
    Node* replacement = nullptr;
    (void)((replacement = rules(site)) || ...);
    return replacement;
}

// The groups, in the order in which they are tried.
Node* negation_rules(const Site& site);
Node* additive_rules(const Site& site);
Node* indirection_rules(const Site& site);
Node* product_rules(const Site& site);
Node* conditional_rules(const Site& site);
Node* unused_value_rules(const Site& site);
Node* truth_rules(const Site& site);
Node* assignment_rules(const Site& site);
Node* folding_rules(const Site& site);

// Runs last, on a sum that is dereferenced; it would undo the additive rules anywhere else.
Node* gather_index(const Site& site);

bool is_unsigned_operation(const Node& node);

// Null when the value is outside the range of the target's floating format.
Node* folded_float(const Site& site, double value);

} // namespace kavrin::codegen
