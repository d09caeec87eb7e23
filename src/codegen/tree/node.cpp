#include "codegen/tree/node.h"

namespace kavrin::codegen {

Node* NodePool::make_node(Op op, Node* left, Node* right, TypeWord type) {
    return copy_node({.op = op, .ty = type, .own_type = type, .left = left, .right = right});
}

Node* NodePool::make_icon(std::int32_t value, TypeWord type) {
    return copy_node({.op = Op::ICON, .ty = type, .own_type = type, .value = value});
}

Node* NodePool::copy_node(const Node& node) {
    return arena_.make<Node>(node);
}

std::string_view NodePool::keep_text(std::string_view text) {
    return arena_.copy(text);
}

void NodePool::clear() {
    arena_.reset();
}

TypeWord operation_type(const Node& node) {
    const TypeWord left = node.left->ty;
    const TypeWord right = node.right->ty;
    if (is_one_of(plain_operator(node.op), Op::SLL, Op::SRL) || left.is_floating())
        return left;
    if (right.is_floating() || (right.is_unsigned() && !left.is_unsigned()))
        return right;
    return left;
}

} // namespace kavrin::codegen
