// The ten relations. They are brought towards a comparison with zero, which the target gets from
// the flags of the instruction before, and negations are pushed down into them. The source's signed
// sums are taken not to overflow; unsigned and regrouped ones wrap and are left alone in an
// ordering.
#include "common/target/arithmetic.h"
#include "opt/simplify/rules.h"

#include <limits>

namespace kavrin::opt {
namespace {

using enum Op;

bool is_equality(const Node* node) {
    return node->is(EQ) || node->is(NEQ);
}

// Folds the relation as if its operands were these.
Node* decide(Function& fn, Node* node, std::int32_t left, std::int32_t right) {
    return rewrite(fn, node, node->op, fn.trees.new_icon(left, int_type),
                   fn.trees.new_icon(right, int_type));
}

// x < 1  ->  x <= 0          x >= 1  ->  x > 0
Node* compare_with_one(Function& fn, Node* node) {
    if (!node->right->is_icon(1))
        return nullptr;
    const auto with_zero = [&](Op relation) {
        return rewrite(fn, node, relation, node->left, fn.trees.new_icon(0, node->right->type));
    };
    switch (node->op) {
    case LT: return with_zero(LE);
    case GE: return with_zero(GT);
    case ULT: return with_zero(EQ);
    case UGE: return with_zero(NEQ);
    default: return nullptr;
    }
}

// u <= 0  ->  u == 0          u > 0  ->  u != 0          u < 0  ->  0          u >= 0  ->  1
Node* compare_unsigned_with_zero(Function& fn, Node* node) {
    if (!is_unsigned_relation(node->op) || !node->right->is_icon(0))
        return nullptr;
    if (node->is(ULE) || node->is(UGT))
        return rewrite(fn, node, node->is(ULE) ? EQ : NEQ, node->left, node->right);
    return replace_by(fn, node, node->left, fn.trees.new_icon(node->is(UGE), int_type));
}

// x == y  ->  x - y == 0, so that common terms cancel. The rules that follow go on with it, and
// compare_difference takes apart what is left.
Node* subtract_operands(Function& fn, Node* node) {
    Node* x = node->left;
    Node* y = node->right;
    if (!is_equality(node) || x->is(ICON) || y->is(ICON) || x->type != y->type ||
        !x->type.is_integral())
        return nullptr;
    const Type type = x->type;
    node->left = simplified(fn, MINUS, x, y, type);
    node->right = fn.trees.new_icon(0, type);
    return node->left->is(ICON) ? simplify_node(fn, node) : nullptr;
}

// NULL R NULL  ->  0 R 0
Node* compare_null_pointers(Function& fn, Node* node) {
    if (!is_null_pointer(node->left) || !is_zero(node->right))
        return nullptr;
    return decide(fn, node, 0, 0);
}

// (a < b) == 0  ->  a >= b
Node* negate_relation(Function& /*fn*/, Node* node) {
    Node* x = node->left;
    if (!is_zero_test(node) || !is_relation(x->op))
        return nullptr;
    x->op = negated_relation(x->op);
    return x;
}

// Negates both operands of `pair`, and takes that back if `is_stuck` for either result.
bool try_negating_operands(Function& fn, Node* pair, bool (*is_stuck)(const Node*)) {
    const auto negate_both = [&] {
        for (Node** operand : {&pair->left, &pair->right})
            *operand = normalize_condition(fn, negate_condition(fn, *operand));
    };
    negate_both();
    if (!is_stuck(pair->left) && !is_stuck(pair->right))
        return true;
    negate_both();
    return false;
}

// (a < b && y) == 0  ->  a >= b || y == 0
Node* apply_de_morgan(Function& fn, Node* node) {
    Node* x = node->left;
    if (!is_zero_test(node) || !is_logical(x->op) || is_long_chain(x) ||
        !(is_bool_op(x->left->op) || is_bool_op(x->right->op)))
        return nullptr;
    const auto is_stuck = [](const Node* tree) {
        return is_zero_test(tree) && is_logical(tree->left->op);
    };
    if (!try_negating_operands(fn, x, is_stuck))
        return nullptr;
    return rewrite(fn, x, x->is(ANDAND) ? OROR : ANDAND, x->left, x->right);
}

// (a ? x < y : z == 0) == 0  ->  a ? x >= y : z != 0
Node* negate_arms(Function& fn, Node* node) {
    Node* quest = node->left;
    if (!is_zero_test(node) || !quest->is(QUEST) || is_long_chain(quest, &Node::right))
        return nullptr;
    Node* arms = quest->right;
    if (!try_negating_operands(fn, arms, is_zero_test))
        return nullptr;
    arms->left = bool_value(fn, arms->left);
    arms->right = bool_value(fn, arms->right);
    quest->type = arms->type = int_type;
    return simplify_node(fn, quest);
}

// &v == NULL  ->  0
Node* compare_address_with_null(Function& fn, Node* node) {
    const Node* x = node->left;
    if (!is_equality(node) || !is_null_pointer(node->right))
        return nullptr;
    const Node* object = x->is(UAND) ? skip_members(x->left) : x;
    if (!object->is(SCON) && !addressed_symbol(x))
        return nullptr;
    return decide(fn, node, 1, 0);
}

// a - b == 0  ->  a == b, and the rules go on
Node* compare_difference(Function& /*fn*/, Node* node) {
    const Node* x = node->left;
    if (is_equality(node) && node->right->is_icon(0) && x->is(MINUS) && x->type.is_integral()) {
        node->left = x->left;
        node->right = x->right;
        if (node->left->is(ICON))
            std::swap(node->left, node->right);
    }
    return nullptr;
}

// Whether the tree is a + c and, in the node's relation, as good as the exact sum. The lowest
// constant may stand for its own negation, from a - c.
bool is_exact_sum(const Node* tree, const Node* relation) {
    return has_constant(tree, PLUS) && tree->type.is_integral() && !tree->type.is_unsigned() &&
           !tree->may_wrap && !is_unsigned_relation(relation->op) &&
           tree->right->value != std::numeric_limits<std::int32_t>::min();
}

// a + c1 R c2  ->  a R c2 - c1
Node* move_offset_right(Function& fn, Node* node) {
    const Node* x = node->left;
    const Node* y = node->right;
    if (!has_constant(x, PLUS) || !y->is(ICON) || !x->type.is_integral() ||
        !x->left->type.is_integral())
        return nullptr;
    const std::int64_t bound = std::int64_t{y->value} - x->right->value;
    if (!is_equality(node) && (!is_exact_sum(x, node) || bound != target::wrap(bound)))
        return nullptr;
    return rewrite(fn, node, node->op, x->left, fn.trees.new_icon(target::wrap(bound), x->type));
}

// (a < b) != 0  ->  a < b          (a < b) == 1  ->  a < b
Node* drop_truth_test(Function& /*fn*/, Node* node) {
    const bool tests_truth =
        (node->is(NEQ) && node->right->is_icon(0)) || (node->is(EQ) && node->right->is_icon(1));
    return tests_truth && is_bool_op(node->left->op) ? node->left : nullptr;
}

// x R x  ->  0 R 0
Node* compare_with_itself(Function& fn, Node* node) {
    return trees_equal(node->left, node->right) ? decide(fn, node, 0, 0) : nullptr;
}

// x + c1 R x + c2  ->  c1 R c2, where either constant may be missing
Node* compare_offsets(Function& fn, Node* node) {
    const auto split = [node](const Node* tree) {
        return is_exact_sum(tree, node)
                   ? std::pair<const Node*, int>(tree->left, tree->right->value)
                   : std::pair(tree, 0);
    };
    const auto [x, c1] = split(node->left);
    const auto [y, c2] = split(node->right);
    return c1 != c2 && trees_equal(x, y) ? decide(fn, node, c1, c2) : nullptr;
}

// x < y + 1  ->  x <= y
Node* include_bound(Function& fn, Node* node) {
    Node* y = node->right;
    if (!y->is(PLUS) || !y->right->is_icon(1) ||
        !(y->type.is_pointer() ? node->is(ULT) : node->is(LT) && is_exact_sum(y, node)))
        return nullptr;
    return rewrite(fn, node, node->is(LT) ? LE : ULE, node->left, replace_by(fn, y, y->left));
}

} // namespace

Node* simplify_relation(Function& fn, Node* node) {
    return apply_rules<compare_with_one, compare_unsigned_with_zero, subtract_operands,
                       compare_null_pointers, negate_relation, apply_de_morgan, negate_arms,
                       compare_address_with_null, compare_difference, move_offset_right,
                       drop_truth_test, compare_with_itself, compare_offsets, include_bound>(fn,
                                                                                             node);
}

} // namespace kavrin::opt
