// Truth values, the operators that choose by them, and the statements that branch on them. A
// condition is kept without its comparison with zero: `if (x != 0)` and `if (x)` are one tree.
#include "common/target/arithmetic.h"
#include "opt/simplify/fold.h"
#include "opt/simplify/rules.h"
#include "opt/simplify/type_propagation.h"

namespace kavrin::opt {
namespace {

using enum Op;

Node* truth_constant(Function& fn, bool truth) {
    return fn.trees.new_icon(truth, int_type);
}

// A bit-field wraps, so its old value cannot be told from its new one.
bool is_post_step(const Node* tree) {
    return (has_constant(tree, PLUSPLUS) || has_constant(tree, MINMIN)) && tree->right->value > 0 &&
           !is_bit_field(tree->left);
}

// x++  ->  (x += c) != c          x--  ->  (x -= c) != -c
Node* test_after_step(Function& fn, Node* step) {
    const bool up = step->is(PLUSPLUS);
    Node* was_zero = fn.trees.new_icon(up ? step->right->value : -step->right->value, step->type);
    Node* stepped = rewrite(fn, step, up ? PLUSASG : MINUSASG, step->left, step->right);
    return simplify_node(fn, fn.trees.new_node(NEQ, stepped, was_zero, int_type, word_bits));
}

// ---- ?:

// 1 ? x : y  ->  x          0 ? x : y  ->  y
Node* choose_constant_arm(Function& fn, Node* node) {
    if (!node->left->is(ICON))
        return nullptr;
    return simplify_node(fn, node->left->value ? node->right->left : node->right->right);
}

// a ? 1 : 0  ->  a != 0          a ? 0 : 1  ->  a == 0
Node* choose_truth_value(Function& fn, Node* node) {
    const Node* x = node->right->left;
    const Node* y = node->right->right;
    if (x->is_icon(1) && y->is_icon(0))
        return bool_value(fn, node->left);
    if (x->is_icon(0) && y->is_icon(1))
        return bool_value(fn, negate_condition(fn, node->left));
    return nullptr;
}

// a ? x : x  ->  a, x
Node* drop_choice(Function& fn, Node* node) {
    if (!trees_equal(node->right->left, node->right->right, Match::loose))
        return nullptr;
    return replace_by(fn, node, node->left, node->right->right);
}

// a < 0 ? -a : a  ->  abs(a)
Node* recognize_abs(Function& fn, Node* node) {
    const Node* test = node->left;
    const Node* negated = node->right->left;
    Node* a = node->right->right;
    if (!test->is(LT) || !negated->is(UMINUS))
        return nullptr;
    const Node* zero = test->right;
    if (!(zero->is_icon(0) || (zero->is(FCON) && zero->text == float_zero)) ||
        !trees_equal(test->left, a) || !trees_equal(negated->left, a))
        return nullptr;
    return simplified(fn, ABS, a, nullptr, a->type);
}

// Whether the arms are one operation on a common operand, which can be taken out of the choice. It
// is then no longer evaluated after the condition, so neither may disturb the other.
bool arms_share(const Node* quest, Node* Node::*common) {
    const Node* arms = quest->right;
    const Node* x = arms->left;
    const Node* y = arms->right;
    return x->op == y->op && x->type == arms->type && y->type == arms->type &&
           trees_equal(x->*common, y->*common, Match::loose) && !has_side_effects(quest->left) &&
           !may_disturb(y->*common, quest->left);
}

// a ? op(z, x) : op(z, y)  ->  op(z, a ? x : y)
Node* choose_operand(Function& fn, Node* quest, Node* Node::*chosen) {
    Node* arms = quest->right;
    Node* operation = arms->right;
    arms->left = arms->left->*chosen;
    arms->right = operation->*chosen;
    quest->type = arms->type = arms->left->type;
    operation->*chosen = simplify_node(fn, quest);
    return simplify_node(fn, operation);
}

// a ? (v = x) : (v = y)  ->  v = a ? x : y
Node* assign_choice(Function& fn, Node* node) {
    const Node* x = node->right->left;
    const Node* y = node->right->right;
    if (!(x->is(ASG) || is_compound_assignment(x->op)) || !arms_share(node, &Node::left))
        return nullptr;
    if (x->right->type != x->type || y->right->type != y->type ||
        (!x->is(ASG) && (x->right->is(ICON) || y->right->is(ICON))))
        return nullptr;
    return choose_operand(fn, node, &Node::right);
}

// a ? x < z : y < z  ->  (a ? x : y) < z
Node* compare_choice(Function& fn, Node* node) {
    const Node* x = node->right->left;
    const Node* y = node->right->right;
    if (!is_relation(x->op) || !arms_share(node, &Node::right) || x->left->type != y->left->type)
        return nullptr;
    return choose_operand(fn, node, &Node::left);
}

// ---- Assertions

Node* assertion_of(Function& fn, const Node* assertion, Node* condition) {
    Node* copy = fn.trees.copy_node(assertion);
    return rewrite(fn, copy, ASSERT, condition, fn.trees.copy_tree(assertion->right));
}

Node* void_choice(Function& fn, Node* condition, Node* x, Node* y) {
    return fn.trees.new_node(QUEST, condition, fn.trees.new_node(COLON, x, y, void_type),
                             void_type);
}

// Whether the tree can be evaluated where the source would have skipped it.
bool is_harmless(const Node* tree) {
    return !has_side_effects(tree) && !any_node(tree, [](const Node* node) {
        return node->is(UMULT) || node->is(STREF) || node->is(DIV) || node->is(MOD);
    });
}

// assert(a || b)  ->  assert(a != 0 | b != 0), which needs no branch
// assert(a || b)  ->  a ? 0 : assert(b)
Node* assert_either(Function& fn, Node* node) {
    Node* a = node->left->left;
    Node* b = node->left->right;
    if (!is_harmless(b))
        return void_choice(fn, a, fn.trees.new_icon(0, void_type), assertion_of(fn, node, b));
    Node* first = bool_value(fn, a);
    node->left = fn.trees.new_node(ORB, first, bool_value(fn, b), int_type);
    return node;
}

} // namespace

Node* normalize_condition(Function& fn, Node* condition) {
    Node* tree = condition;
    if (is_null_pointer(tree))
        return tree->left;
    if (tree->is(SCONV) && tree->type.is_integral() && tree->left->type.is_integral())
        tree = tree->left;
    if (tree->type != int_type && tree->type != unsigned_type)
        return tree;

    if (tree->is(MINUS)) {
        tree->op = NEQ;
        tree->type = int_type;
    } else if (tree->is(UMINUS)) {
        tree = tree->left;
    }
    if (tree->is(NEQ) && tree->right->is_icon(0))
        return normalize_condition(fn, tree->left);
    if (is_post_step(tree))
        return test_after_step(fn, tree);
    if (is_zero_test(tree)) {
        tree->left = normalize_condition(fn, tree->left);
    } else if (tree->is(QUEST)) {
        tree->right->left = normalize_condition(fn, tree->right->left);
        tree->right->right = normalize_condition(fn, tree->right->right);
    }
    return tree;
}

Node* bool_value(Function& fn, Node* condition) {
    if (condition->is(PCONV) && condition->left->is(ICON))
        condition = condition->left;
    if (condition->is(ICON))
        return truth_constant(fn, condition->value != 0);
    if (is_bool_op(condition->op))
        return condition;
    Node* zero = coerce_tree(fn, condition->type, fn.trees.new_icon(0, int_type));
    return simplify_node(fn, fn.trees.new_node(NEQ, condition, zero, int_type, word_bits));
}

// 0 && y  ->  0          1 && y  ->  y != 0          x == 0 && y == 0  ->  (x || y) == 0
// and likewise for ||
Node* simplify_logical(Function& fn, Node* node) {
    Node* x = node->left = normalize_condition(fn, node->left);
    Node* y = node->right = normalize_condition(fn, node->right);
    const bool deciding = node->is(OROR);
    if (x->is(ICON))
        return (x->value != 0) == deciding ? truth_constant(fn, deciding) : bool_value(fn, y);
    if (is_zero_test(x) && is_zero_test(y)) {
        Node* dual = fn.trees.new_node(deciding ? ANDAND : OROR, x->left, y->left, int_type);
        return rewrite(fn, node, EQ, dual, truth_constant(fn, false));
    }
    if (!y->is(ICON))
        return node;
    return (y->value != 0) == deciding ? replace_by(fn, node, x, truth_constant(fn, deciding))
                                       : bool_value(fn, x);
}

Node* simplify_quest(Function& fn, Node* node) {
    node->left = normalize_condition(fn, node->left);
    if (node->nsize < 0)
        node->nsize = node->right->left->nsize;
    return apply_rules<choose_constant_arm, choose_truth_value, drop_choice, recognize_abs,
                       assign_choice, compare_choice>(fn, node);
}

// A branch that is never taken becomes a constant, a statement without effect.
Node* simplify_cbranch(Function& fn, Node* node) {
    node->left = normalize_condition(fn, node->left);
    if (!node->left->is(ICON))
        return node;
    return node->left->value ? node->left : rewrite(fn, node, BRANCH, node->right, nullptr);
}

// IF(x == 0, A, B)  ->  IF(x, B, A)
Node* simplify_if(Function& fn, Node* node) {
    node->left = normalize_condition(fn, node->left);
    while (is_zero_test(node->left)) {
        node->left = node->left->left;
        std::swap(node->if_true(), node->if_false());
    }
    return node;
}

// switch (x) { case c: A; default: B; }  ->  IF(x != c, B, A)
Node* simplify_switch(Function& fn, Node* node) {
    Node* cases = node->right;
    if (!cases->is(COMMA) || !cases->left->is(CASE) || !cases->right->is(DEFAULT))
        return node;
    const Node* only = cases->left;
    Node* differs = simplified(fn, NEQ, node->left, only->left, int_type);
    return simplify_if(fn, fn.trees.new_if(differs, cases->right->left->label, only->right->label));
}

// assert(a && b)  ->  assert(a), assert(b)
// assert(a ? x : y)  ->  a ? assert(x) : assert(y)
// Sequencing would otherwise compute the truth value in a temporary.
Node* simplify_assert(Function& fn, Node* node) {
    Node* condition = node->left = normalize_condition(fn, node->left);
    if (condition->is(ICON) && condition->value != 0)
        return fn.trees.new_icon(0, node->type);
    if (node->is(NASSERT))
        return node;
    switch (condition->op) {
    case ANDAND: {
        Node* first = assertion_of(fn, node, condition->left);
        return simplified(fn, COMMAOP, first, assertion_of(fn, node, condition->right), void_type);
    }
    case OROR: return assert_either(fn, node);
    case QUEST: {
        Node* first = assertion_of(fn, node, condition->right->left);
        return void_choice(fn, condition->left, first,
                           assertion_of(fn, node, condition->right->right));
    }
    default: return node;
    }
}

} // namespace kavrin::opt
