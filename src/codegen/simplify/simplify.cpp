#include "codegen/simplify/simplify.h"

#include "codegen/simplify/rules.h"

#include <cstddef>

namespace kavrin::codegen {
namespace {

// Far beyond what a real statement takes: about one rewrite for each node of its tree (a chain of
// 50,000 terms of mixed operators takes 361,000 for its 350,000 nodes), so the bound grows with the
// tree. Its size comes from the pool, which has counted every node that it made for the statement
// (no fewer than the tree has), so the bound costs no walk over the tree. Every rule is optional,
// so stopping here only keeps rules that would take turns, on a tree that no C program gives, from
// going on for ever or growing it deeper than the stack.
constexpr std::size_t rewrite_floor = 200'000;
constexpr std::size_t rewrites_per_node = 8;

Use use_of_left(const Node& node, Use use) {
    if (node.cl() == OpClass::choice || node.cl() == OpClass::logical)
        return Use::truth;
    switch (node.op) {
    case Op::COMMAOP: return Use::effect;
    case Op::UAND: return Use::place;
    case Op::UMULT:
    case Op::STREF: return use == Use::place || use == Use::effect ? Use::value : Use::address;
    default: return Use::value;
    }
}

Use use_of_right(const Node& node, Use use) {
    if (node.cl() == OpClass::logical)
        return Use::truth;
    return node.op == Op::COMMAOP && use == Use::effect ? Use::effect : Use::value;
}

Node* first_rule(const Site& site) {
    return first_of<negation_rules, additive_rules, indirection_rules, product_rules,
                    conditional_rules, unused_value_rules, truth_rules, assignment_rules,
                    folding_rules>(site);
}

class Simplifier {
public:
    Simplifier(NodePool& nodes, const Options& options)
        : nodes_(nodes), narrow_mpyi_(options.use_mpyi && !options.is_model_71()),
          max_rewrites_(rewrite_floor + rewrites_per_node * nodes.nodes_made()) {}

    Node* simplify(Node* node, Use use) {
        if (!node->left)
            node->memo.simplified_for = use;
        if (node->memo.simplified_for == use)
            return node;

        rewrite(node, use);
        do {
            if (node->left)
                node->left = simplify(node->left, use_of_left(*node, use));
            if (node->right)
                node->right = simplify(node->right, use_of_right(*node, use));
        } while (rewrite(node, use));

        if (use == Use::address)
            while (Node* gathered = gather_index(site(*node, use)))
                node = gathered;
        node->memo.simplified_for = use;
        return node;
    }

private:
    Site site(Node& node, Use use) const { return {node, use, nodes_, narrow_mpyi_}; }

    // Applies rules to the node until none is left. True when there was one.
    bool rewrite(Node*& node, Use use) {
        const std::size_t before = rewrites_;
        while (node->left && rewrites_ < max_rewrites_) {
            Node* replacement = first_rule(site(*node, use));
            if (!replacement)
                break;
            node = replacement;
            ++rewrites_;
        }
        return rewrites_ != before;
    }

    NodePool& nodes_;
    bool narrow_mpyi_;
    std::size_t max_rewrites_;
    std::size_t rewrites_ = 0;
};

} // namespace

Node* opt_tree(Node* tree, Use use, NodePool& nodes, const Options& options) {
    // No rule rewrites a leaf, and most initial values are one.
    if (!tree->left)
        return tree;
    return Simplifier(nodes, options).simplify(tree, use);
}

} // namespace kavrin::codegen
