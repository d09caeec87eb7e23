/*
 * Answers what an expression tree may be used for, and hands out its nodes from a pool. Releasing
 * only moves the pool's counts back, so a later make() overwrites nodes that were given back, and
 * pointers to them must not be kept.
 */
#include "front/model/node.h"

namespace kavrin::front {

void Node::become_integer(std::int32_t number) {
    op = Op::ICON;
    value = number;
    left = right = nullptr;
}

bool is_lvalue(const Node* node, const Options& options) {
    // A member selected with `.` is as much an lvalue as the object on its left: `a.b.c` descends
    // to the NAME `a`, while `f().x` stops at the call and is none, unless kr_mode is on.
    for (;; node = node->left) {
        if (node->type.is_none())
            return true;
        if (node->is_cast || node->type.is_function() || node->type.is_void())
            return false;
        if (node->op != Op::STDOT)
            break;
        if (options.kr_mode)
            return true;
    }
    const Op op = node->op;
    return op == Op::NAME || op == Op::SCON || op == Op::UMULT || op == Op::STREF;
}

bool is_null_pointer_constant(const Node* node) {
    // Only one conversion is looked through, and only one to a void pointer: `(void *)0` counts,
    // `(char *)0` does not.
    if (node->op == Op::PCONV && node->type.points_to_void())
        node = node->left;
    return node->op == Op::ICON && node->value == 0;
}

Node* NodePool::make(Op op, const Type& type, Node* left, Node* right) {
    if (used_.nodes == nodes_.size()) {
        nodes_.push_back(arena_.make<Node>());
        context_.memory.add(MemoryTag::nodes, sizeof(Node));
    }
    const std::uint32_t line = left ? left->line : context_.position.line;
    return new (nodes_[used_.nodes++])
        Node{.op = op, .line = line, .type = type, .left = left, .right = right};
}

Node* NodePool::make_int_constant(std::int32_t value, const Type& type) {
    Node* node = make(Op::ICON, type);
    node->value = value;
    return node;
}

Node* NodePool::make_name(Symbol& symbol) {
    Node* node = make(Op::NAME, symbol.type);
    node->symbol = &symbol;
    return node;
}

std::string* NodePool::make_text(std::string_view text) {
    if (used_.texts == texts_.size())
        texts_.emplace_back();
    context_.memory.add(MemoryTag::literals, text.size());
    return &texts_[used_.texts++].assign(text);
}

} // namespace kavrin::front
