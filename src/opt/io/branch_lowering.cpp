#include "opt/io/branch_lowering.h"

#include "opt/simplify/simplify.h"

namespace kavrin::opt {
namespace {

bool branches_when_true(const Node* test, const Block* next) {
    const Block* if_true = test->if_true()->target();
    const Block* if_false = test->if_false()->target();
    return if_false == next || (if_true != next && if_false->dfn > if_true->dfn);
}

} // namespace

Node* opposite_condition(Function& fn, Node* condition) {
    Node* opposite = negate_condition(fn, condition);
    if (opposite->is(Op::EQ) && opposite->right->is_icon(0))
        return fn.trees.new_node(Op::EXCLAIM, opposite->left, nullptr, int_type, word_bits);
    return opposite;
}

void lower_branch(Function& fn, Block& block) {
    Stmt& stmt = block.stmts.back();
    const Node* test = stmt.tree;
    if (!test->is(Op::IF))
        return;
    Node* condition = test->left;
    const Node* otherwise = test->if_false();
    if (condition->is(Op::ENDLOOP)) {
        stmt.tree = fn.trees.rebuild_node(condition, condition->left->left, condition->right);
    } else if (branches_when_true(test, block.next)) {
        stmt.tree = fn.trees.new_node(Op::CBRANCH, opposite_condition(fn, condition),
                                      test->if_true(), int_type);
    } else {
        stmt.tree = fn.trees.new_node(Op::CBRANCH, condition, test->if_false(), int_type);
        otherwise = test->if_true();
    }
    block.stmts.push_back(stmt.with(fn.trees.new_branch(otherwise->label)));
}

} // namespace kavrin::opt
