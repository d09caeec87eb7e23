/*
 * Allocates expression nodes from one zone and fills them. The makers of particular shapes go
 * through new_node, which leaves payload, flags and stamps at their defaults, and then add what
 * their operator needs. Copying rests on copy_node, which copy_tree applies to a whole tree and
 * rebuild_node to a single node.
 */
#include "opt/ir/tree.h"

#include "opt/ir/tree_query.h"

namespace kavrin::opt {

namespace {

Node* fill_node(Node* node, Op op, Node* left, Node* right, Type type, std::int32_t nsize) {
    node->op = op;
    node->type = node->otype = type;
    node->left = left;
    node->right = right;
    node->nsize = nsize;
    return node;
}

} // namespace

Node* Trees::new_node(Op op, Node* left, Node* right, Type type, std::int32_t nsize) {
    return fill_node(zone_.make<Node>(), op, left, right, type, nsize);
}

// The reset drops the old payload, flags and stamps. The operands were passed by value before it,
// so they may be the node's own former operands.
Node* Trees::renew_node(Node* node, Op op, Node* left, Node* right, Type type, std::int32_t nsize) {
    *node = Node{};
    return fill_node(node, op, left, right, type, nsize);
}

Node* Trees::new_icon(std::int32_t value, Type type) {
    Node* node = new_node(Op::ICON, nullptr, nullptr, type);
    node->value = value;
    return node;
}

Node* Trees::new_fcon(std::string_view canonical_text, Type type) {
    Node* node = new_node(Op::FCON, nullptr, nullptr, type, word_bits);
    node->text = save(canonical_text);
    return node;
}

Node* Trees::new_name(Symbol* symbol) {
    Node* node = new_node(Op::NAME, nullptr, nullptr, symbol->stype.node_part(), symbol->size);
    node->symbol = symbol;
    // A snapshot: if the symbol's qualifiers change later, the node keeps the old ones until
    // set_qualifiers is called on it.
    node->qual = symbol->qualifiers();
    return node;
}

Node* Trees::new_assign(Node* left, Node* right) {
    Node* node = new_node(Op::ASG, left, right, left->type, left->nsize);
    if (left->type.is_struct_or_union()) {
        node->op = Op::STASG;
        node->symbol = struct_tag(left);
        // The left side may hide its tag behind a cast, as *(struct s *)p does. If the right side
        // shows none either, the symbol stays null.
        if (!node->symbol)
            node->symbol = struct_tag(right);
    }
    return node;
}

Node* Trees::new_labelref(Label* label) {
    Node* node = new_node(Op::LABEL, nullptr, nullptr, int_type);
    node->label = label;
    return node;
}

Node* Trees::new_labeldef(Label* label) {
    Node* node = new_node(Op::LABELDEF, nullptr, nullptr, int_type);
    node->label = label;
    return node;
}

Node* Trees::new_branch(Label* label) {
    return new_node(Op::BRANCH, new_labelref(label), nullptr, int_type);
}

Node* Trees::new_if(Node* condition, Label* if_true, Label* if_false) {
    Node* targets = new_node(Op::COMMA, new_labelref(if_true), new_labelref(if_false), int_type);
    return new_node(Op::IF, condition, targets, int_type);
}

Node* Trees::new_comment(std::string_view text) {
    Node* node = new_node(Op::ASM, nullptr, nullptr, void_type, 0);
    node->text = save(text);
    node->is_comment = true;
    return node;
}

Node* Trees::copy_node(const Node* node) {
    if (!node)
        return nullptr;
    Node* copy = zone_.make<Node>();
    *copy = *node;
    return copy;
}

Node* Trees::copy_tree(const Node* tree) {
    Node* root = copy_node(tree);
    // Goes down the left in a loop and recurses only to the right, so a long argument list, which
    // nests to the left, costs no stack depth. Each left operand is first copied alone and gets
    // its own operands in the next round. A subtree that is reached twice is copied twice, so the
    // result shares no nodes with the source.
    for (Node* node = root; node; node = node->left) {
        node->left = copy_node(node->left);
        if (node->right)
            node->right = copy_tree(node->right);
    }
    return root;
}

StmtList Trees::copy_stmt_list(const StmtList& stmts) {
    StmtList copies;
    for (const Stmt& stmt : stmts)
        copies.push_back(stmt.with(copy_tree(stmt.tree)));
    return copies;
}

// Operands are compared by pointer, not by content. The original stays untouched because other
// trees may share it; a null node gives null whatever the operands.
Node* Trees::rebuild_node(Node* node, Node* left, Node* right) {
    if (!node || (node->left == left && node->right == right))
        return node;
    Node* copy = copy_node(node);
    copy->left = left;
    copy->right = right;
    return copy;
}

} // namespace kavrin::opt
