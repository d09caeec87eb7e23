// Once variables are in registers, small branches go back into expressions, from which the code
// generator makes conditional loads and shares compares.
#include "opt/flow/branch_rules.h"

#include "opt/simplify/simplify.h"

namespace kavrin::opt {
namespace {

using enum Op;

// Whether control reaches `arm` from the other block only.
bool is_private(const Function& fn, const Block* arm, const Block* block) {
    return arm != block && arm != fn.cfg.first() && arm->preds.is_only(block);
}

Node* choice(Function& fn, Node* condition, Node* x, Node* y) {
    Node* arms = fn.trees.new_node(COLON, x, y, x->type, x->nsize);
    return simplify_node(fn, fn.trees.new_node(QUEST, condition, arms, x->type, x->nsize));
}

// IF(c, A, B); A: IF(c, A, B)  ->  goto A
bool drop_test_before_copy(Function& fn, Block* block) {
    Block* next = block->next;
    if (!next || !block->succs.contains(next) ||
        !trees_equal(sole_statement(next, IF), block->last_tree(), Match::loose))
        return false;
    replace_transfer(block, fn.trees.new_branch(fn.cfg.label_of(next)));
    return true;
}

// The operand in which two statements may differ and still become one, or null. The object of an
// assignment is then no longer found after the condition, so neither may disturb the other.
Node* Node::*selectable_operand(const Node* condition, const Node* x, const Node* y) {
    if (x->op != y->op)
        return nullptr;
    if (has_side_effects(condition) && !assigns_variable(x))
        return nullptr;
    if (is_ordinary_if(x) && is_ordinary_if(y))
        return trees_equal(x->right, y->right, Match::loose) ? &Node::left : nullptr;
    if (x->is(ASG) || is_compound_assignment(x->op))
        return trees_equal(x->left, y->left, Match::loose) && !may_disturb(x->left, condition)
                   ? &Node::right
                   : nullptr;
    return x->is(RETURN) ? &Node::right : nullptr;
}

// if (c) { v = x; rest } else { v = y; rest }  ->  v = c ? x : y; rest
bool select_from_arms(Function& fn, Block* block, Block* kept, const Block* other) {
    Node* condition = block->last_tree()->left;
    Node* x = kept->first_tree();
    const Node* y = other->first_tree();
    Node* Node::*operand = selectable_operand(condition, x, y);
    if (!operand || (x->*operand)->type != (y->*operand)->type || !same_statements(kept, other, 1))
        return false;
    x->*operand = choice(fn, condition, x->*operand, fn.trees.copy_tree(y->*operand));
    replace_transfer(block, fn.trees.new_branch(fn.cfg.label_of(kept)));
    return true;
}

// if (c) v = x;  ->  v = c ? x : v
bool make_conditional_assign(Function& fn, Block* block, bool side) {
    const Node* test = block->last_tree();
    Block* arm = (side ? test->if_true() : test->if_false())->target();
    const Block* join = (side ? test->if_false() : test->if_true())->target();
    if (!is_private(fn, arm, block) || !arm->succs.is_only(join) || arm->stmts.size() != 2 ||
        !arm->first_tree()->is(ASG) || !arm->last_tree()->is(BRANCH))
        return false;
    Node* assignment = arm->first_tree();
    const Node* object = assignment->left;
    if (!(object->is(STDOT) ? object->left : object)->is(NAME) || has_side_effects(object))
        return false;
    Node* unchanged = fn.trees.copy_tree(object);
    assignment->right = side ? choice(fn, test->left, assignment->right, unchanged)
                             : choice(fn, test->left, unchanged, assignment->right);
    replace_transfer(block, fn.trees.new_branch(fn.cfg.label_of(arm)));
    return true;
}

bool convert_to_choice(Function& fn, Block* block) {
    Block* if_true = block->last_tree()->if_true()->target();
    Block* if_false = block->last_tree()->if_false()->target();
    if (if_true == fn.cfg.first() || if_false == fn.cfg.first())
        return false;
    if (is_private(fn, if_true, block) && is_private(fn, if_false, block))
        return select_from_arms(fn, block, if_true, if_false);
    return make_conditional_assign(fn, block, true) || make_conditional_assign(fn, block, false);
}

// IF(c, A, B)  ->  IF(!c, B, A)
void invert(Function& fn, Node* test) {
    test->left = negate_condition(fn, test->left);
    std::swap(test->if_true(), test->if_false());
}

// The test that is all there is behind one way out of the block, if it may go the other way too.
Node* second_test(const Function& fn, const Block* block, const Node* way, const Node* other_way) {
    const Block* next = way->target();
    Node* test = sole_statement(next, IF);
    return is_private(fn, next, block) && is_ordinary_if(test) &&
                   next->succs.contains(other_way->target())
               ? test
               : nullptr;
}

// IF(a, T, N); N: IF(b, T, F)  ->  IF(a || b, T, F)
bool combine_or_tests(Function& fn, Block* block) {
    Node* first = block->last_tree();
    Node* second = second_test(fn, block, first->if_false(), first->if_true());
    if (!second) {
        second = second_test(fn, block, first->if_true(), first->if_false());
        if (!second)
            return false;
        invert(fn, first);
    }
    second = fn.trees.copy_tree(second);
    if (second->if_true()->target() != first->if_true()->target())
        invert(fn, second);
    first->left =
        simplify_node(fn, fn.trees.new_node(OROR, first->left, second->left, int_type, word_bits));
    first->if_false() = second->if_false();
    replace_transfer(block, first);
    return true;
}

} // namespace

bool convert_if(Function& fn, Block* block) {
    if (block->succs.size() != 2 || !is_ordinary_if(block->last_tree()))
        return false;
    return drop_test_before_copy(fn, block) || convert_to_choice(fn, block) ||
           combine_or_tests(fn, block);
}

} // namespace kavrin::opt
