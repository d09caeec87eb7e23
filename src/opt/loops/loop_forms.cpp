#include "opt/loops/loop_forms.h"

#include "opt/redundancy/forms.h"

namespace kavrin::opt {

using enum Op;

Node* new_count_down(Trees& trees, Symbol* counter) {
    return new_update(trees, counter, MINUS, trees.new_icon(1, int_type));
}

Node* new_count_setup(Trees& trees, Symbol* counter, std::int32_t count) {
    return trees.new_assign(trees.new_name(counter), trees.new_icon(count, int_type));
}

Node* new_initloop(Trees& trees, Symbol* counter, Node* assignment) {
    return trees.new_node(INITLOOP, trees.new_name(counter), assignment, int_type);
}

bool is_marker(const Node* tree, Op marker, const Symbol* counter) {
    return tree->is(marker) && tree->left->is_name_of(counter);
}

Node* count_down_of(const Block* header, const Block* tail) {
    const Node* test = tail->last_tree();
    if (!header->loop_count || !test->is(IF) || test->if_true()->target() != header ||
        test->if_false()->target() == header)
        return nullptr;
    Node* condition = test->left->is(ENDLOOP) ? test->left->left : test->left;
    if (!condition->is(ASG) || !condition->left->is_name_of(header->loop_var))
        return nullptr;
    const Node* value = condition->right;
    const bool is_one_less = (value->is(MINUS) && value->right->is_icon(1)) ||
                             (value->is(PLUS) && value->right->is_icon(-1));
    return is_one_less && value->left->is_name_of(header->loop_var) ? condition : nullptr;
}

std::optional<std::int32_t> constant_count(const Block* header) {
    if (header->loop_count && header->loop_count->is(ICON))
        return header->loop_count->value;
    return std::nullopt;
}

void open_loop(Function& fn, Block* header, Block* tail) {
    Node*& test = tail->stmts.back().tree;
    test = fn.trees.new_branch(test->if_false()->label);
    remove_edge(tail, header);

    header->stmts.remove_if(
        [&](const Stmt& stmt) { return is_marker(stmt.tree, LOOP, header->loop_var); });
    header->loop_var = nullptr;
    header->loop_count = nullptr;
    header->loop_mark = 0;
}

} // namespace kavrin::opt
