/*
 * Makes the nodes of expression trees in an arena and answers questions about them: whether they
 * have effects, whether two are alike, and in which type they compute. Clearing the pool releases
 * all nodes and kept texts together, so no pointer or view into it may be used afterwards. Answers
 * about effects are remembered in the nodes themselves.
 */
#include "codegen/tree/node.h"

#include <tuple>

namespace kavrin::codegen {

Node* NodePool::make_node(Op op, Node* left, Node* right, TypeWord type) {
    Node* node = arena_.make<Node>();
    ++nodes_made_;
    node->op = op;
    node->ty = node->own_type = type;
    node->left = left;
    node->right = right;
    return node;
}

Node* NodePool::make_icon(std::int32_t value, TypeWord type) {
    Node* node = make_node(Op::ICON, nullptr, nullptr, type);
    node->value = value;
    return node;
}

Node* NodePool::copy_node(const Node& node) {
    Node* copy = arena_.make<Node>(node);
    ++nodes_made_;
    // The caller may give the copy another operator or other operands, and notes taken on the
    // original would then be wrong.
    copy->memo = {};
    return copy;
}

std::string_view NodePool::keep_text(std::string_view text) {
    return arena_.copy(text);
}

void NodePool::clear() {
    nodes_made_ = 0;
    arena_.reset();
}

bool node_has_effect(Node& node) {
    switch (node.cl()) {
    case OpClass::assignment:
    case OpClass::call: return true;
    // These decide whether the effects of their operands take place.
    case OpClass::choice:
    case OpClass::logical:
        // An effect in an operand counts as the node's own. Otherwise a && f() as a statement
        // would fall apart into a, f() and call f even when a is zero.
        return node.op == Op::CBRANCH || tree_has_effect(*node.left) ||
               tree_has_effect(*node.right);
    case OpClass::other:
        return node.is_volatile || !is_one_of(node.op, Op::NOP, Op::UAND, Op::UMULT, Op::COMMAOP);
    default: return node.is_volatile;
    }
}

bool tree_has_effect(Node& tree) {
    // The answer is kept, so it holds only as long as nothing below the node gains or loses an
    // effect.
    if (!tree.memo.has_effect) {
        tree.memo.has_effect = node_has_effect(tree) ||
                               (tree.left && tree_has_effect(*tree.left)) ||
                               (tree.right && tree_has_effect(*tree.right));
    }
    return *tree.memo.has_effect;
}

bool same_tree(const Node* a, const Node* b) {
    if (!a || !b)
        return a == b;
    // Floating constants are compared by their canonical text. The memo and the needs are notes on
    // a node, not part of its value.
    const auto fields = [](const Node& node) {
        return std::tie(node.op, node.ty, node.own_type, node.symbol, node.offset,
                        node.bit_position, node.sz, node.value, node.text);
    };
    return fields(*a) == fields(*b) && same_tree(a->left, b->left) && same_tree(a->right, b->right);
}

TypeWord operation_type(const Node& node) {
    const TypeWord left = node.left->ty;
    const TypeWord right = node.right->ty;
    // The count of a shift has no influence on the type of the result.
    if (is_one_of(plain_operator(node.op), Op::SLL, Op::SRL) || left.is_floating())
        return left;
    if (right.is_floating() || (right.is_unsigned() && !left.is_unsigned()))
        return right;
    return left;
}

} // namespace kavrin::codegen
