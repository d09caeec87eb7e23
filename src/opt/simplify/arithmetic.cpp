// Sums, differences and the bitwise operators, for integers and pointers; floating sums stay as
// they are written. A chain of one operator is made to lean left, with its operands in the order
//
//     compound terms, variables, the pointer, the constant
//
// so that constants meet and fold, and an address ends in its displacement.
#include "common/target/arithmetic.h"
#include "opt/simplify/fold.h"
#include "opt/simplify/rules.h"
#include "opt/simplify/type_propagation.h"
#include "opt/target/multiplier.h"

namespace kavrin::opt {
namespace {

using enum Op;

bool is_leaf(const Node* tree) {
    return !tree->left;
}

bool is_pointer(const Node* tree) {
    return tree->type.is_pointer();
}

// Whether the operand is an `op` of its parent's type.
bool is_inner(const Node* operand, Op op, const Node* parent) {
    return operand->is(op) && operand->type == parent->type;
}

// Makes the node (a o b) o last. The inner operation is a pointer only if `a` or `b` is.
Node* regroup(Function& fn, Node* node, Node* a, Node* b, Node* last) {
    const bool has_pointer = is_pointer(a) || is_pointer(b);
    const Type type = is_pointer(node) && !has_pointer ? arith_result_type(a, b) : node->type;
    return rearrange(fn, node, node->op, simplified(fn, node->op, a, b, type), last);
}

// v o (x op y)  ->  (x op y) o v
Node* move_leaf_right(Function& fn, Node* node) {
    Node* x = node->left;
    Node* y = node->right;
    if (is_leaf(y) || !(is_leaf(x) || (is_variable_address(x) && !is_variable_address(y))))
        return nullptr;
    return rewrite(fn, node, node->op, y, x);
}

// (a o c) o y  ->  (a o y) o c
Node* move_constant_out(Function& fn, Node* node) {
    Node* x = node->left;
    Node* y = node->right;
    if (!has_constant(x, node->op) || y->is(ICON))
        return nullptr;
    if (is_pointer(x) && !is_pointer(y) && y->type == x->right->type)
        return nullptr; // move_pointer_out orders the whole chain
    if (x->type != node->type && !(is_pointer(node) && x->type.is_integral()))
        return nullptr;
    return regroup(fn, node, x->left, y, x->right);
}

// (a o v) o (y op z)  ->  (a o (y op z)) o v
Node* move_leaf_out(Function& fn, Node* node) {
    Node* x = node->left;
    Node* y = node->right;
    if (!is_inner(x, node->op, node) || y->type != node->type || !is_leaf(x->right) || is_leaf(y) ||
        is_long_chain(x))
        return nullptr;
    return regroup(fn, node, x->left, y, x->right);
}

// (a + p) + y  ->  (a + y) + p
// (p + b) + y  ->  (y + b) + p
Node* move_pointer_out(Function& fn, Node* node) {
    Node* x = node->left;
    Node* y = node->right;
    if (!x->is(node->op) || y->is(ICON) || is_pointer(y))
        return nullptr;
    if (is_pointer(x->right) && x->left->type == y->type)
        return rewrite(fn, node, node->op, simplified(fn, node->op, x->left, y, y->type), x->right);
    if (is_pointer(x->left) && x->right->type == y->type)
        return rewrite(fn, node, node->op, simplified(fn, node->op, y, x->right, y->type), x->left);
    return nullptr;
}

// x & 0  ->  0
// x o 0  ->  x
Node* drop_zero(Function& fn, Node* node) {
    if (!node->right->is_icon(0))
        return nullptr;
    if (node->is(ANDB))
        return replace_by(fn, node, node->left, fn.trees.new_icon(0, node->type));
    return replace_by(fn, node, node->left);
}

// x o (b o z)  ->  (x o b) o z
Node* lean_left(Function& fn, Node* node) {
    Node* y = node->right;
    if (!y->is(node->op) || is_long_chain(y))
        return nullptr;
    const bool is_index = is_pointer(node) && y->type == int_type && y->right->is(ICON);
    if (y->type != node->type && !is_index && !(is_pointer(node) && is_pointer(y)))
        return nullptr;
    return regroup(fn, node, node->left, y->left, y->right);
}

// (a o c1) o c2  ->  a o (c1 o c2)
Node* combine_constants(Function& fn, Node* node) {
    Node* x = node->left;
    Node* c2 = node->right;
    if (!has_constant(x, node->op) || !c2->is(ICON))
        return nullptr;
    if (x->type != node->type && !(x->type.is_integral() && node->type.is_unsigned()))
        return nullptr;
    const Type type = arith_result_type(x->right, c2);
    if (!type.is_integral())
        return nullptr;
    const std::int64_t sum = std::int64_t{x->right->value} + c2->value;
    node->may_wrap |= x->may_wrap || sum != target::wrap(sum);
    return rewrite(fn, node, node->op, x->left, simplified(fn, node->op, x->right, c2, type));
}

Node* try_reassociate(Function& fn, Node* node) {
    return first_rule<move_leaf_right, move_constant_out, move_leaf_out, move_pointer_out,
                      drop_zero, lean_left, combine_constants>(fn, node);
}

// ---- Like terms

// A term seen as base * factor.
struct Term {
    Node* base;
    std::int32_t factor;
};

Term as_term(Node* tree) {
    if (has_constant(tree, MULT) && tree->left->type == tree->type)
        return {tree->left, tree->right->value};
    return {tree, 1};
}

// The sum of `tree` and `added` as one product, or null if their bases differ.
Node* merge_term(Function& fn, Node* tree, Term added) {
    const Term own = as_term(tree);
    if (!trees_equal(own.base, added.base))
        return nullptr;
    // With a narrow multiplier x + x is right for every x and x * 2 is not.
    const std::int32_t factor = target::add(own.factor, added.factor);
    if (has_narrow_multiply(fn.options) && own.factor == 1 && added.factor == 1)
        return nullptr;
    return simplified(fn, MULT, own.base, fn.trees.new_icon(factor, tree->type), tree->type);
}

// Adds `term` to a like term in the chain of sums `tree`; null if there is none.
Node* merge_into_chain(Function& fn, Node* tree, Term term, Type type, int depth) {
    if (Node* merged = merge_term(fn, tree, term))
        return merged;
    const bool is_link =
        (tree->is(PLUS) || tree->is(MINUS)) && (tree->type == type || is_pointer(tree));
    if (!is_link || depth == chain_limit)
        return nullptr;
    const Term signed_term{term.base, tree->is(MINUS) ? target::negate(term.factor) : term.factor};
    if (Node* merged = merge_term(fn, tree->right, signed_term))
        return rearrange(fn, tree, tree->op, tree->left, merged);
    if (Node* merged = merge_into_chain(fn, tree->left, term, type, depth + 1))
        return rearrange(fn, tree, tree->op, merged, tree->right);
    return nullptr;
}

// (x * c1 + y) + x * c2  ->  x * (c1 + c2) + y
Node* combine_like_terms(Function& fn, Node* node) {
    Term term = as_term(node->right);
    if (!term.base->type.is_integral() || term.base->is(ICON))
        return nullptr;
    if (node->is(MINUS))
        term.factor = target::negate(term.factor);
    Node* sum = merge_into_chain(fn, node->left, term, node->type, 0);
    return sum ? replace_by(fn, node, sum) : nullptr;
}

// ---- Sums

// (P)c1 + c2  ->  (P)(c1 + c2)
Node* offset_constant_address(Function& fn, Node* node) {
    Node* address = node->left;
    if (!node->right->is(ICON) || !is_constant_address(address) || address->type != node->type)
        return nullptr;
    const std::int32_t sum = target::add(address->left->value, node->right->value);
    address->left = fn.trees.new_icon(sum, address->left->type);
    return address;
}

// (x - y) + y  ->  x
Node* cancel_difference(Function& fn, Node* node) {
    Node* x = node->left;
    if (!is_inner(x, MINUS, node) || node->right->type != node->type ||
        !trees_equal(x->right, node->right))
        return nullptr;
    return replace_by(fn, node, x->left);
}

// Regrouping makes a sum an operand of the multiplier, which a narrow one might cut.
bool is_sum_of_products(const Function& fn, const Node* node) {
    return is_inner(node->left, MULT, node) && is_inner(node->right, MULT, node) &&
           !has_narrow_multiply(fn.options);
}

// a * x + a * y  ->  a * (x + y)
Node* factor_out_operand(Function& fn, Node* node) {
    if (!is_sum_of_products(fn, node) || !trees_equal(node->left->left, node->right->left))
        return nullptr;
    Node* sum = simplified(fn, PLUS, node->left->right, node->right->right, node->type);
    return rewrite(fn, node, MULT, node->left->left, sum);
}

// a * (k * c) + b * c  ->  (a * k + b) * c, and the same with the larger factor on the right
Node* factor_out_constant(Function& fn, Node* node) {
    Node* x = node->left;
    Node* y = node->right;
    if (!is_sum_of_products(fn, node) || !x->right->is(ICON) || !y->right->is(ICON))
        return nullptr;
    const std::int32_t c1 = x->right->value;
    const std::int32_t c2 = y->right->value;
    const std::int32_t common = divides(c2, c1) ? c2 : c1;
    if (!divides(common, c1) || !divides(common, c2))
        return nullptr;
    const auto reduce = [&](Node* product) {
        const std::int32_t rest = target::divide(product->right->value, common);
        return rewrite(fn, product, MULT, product->left, fn.trees.new_icon(rest, node->type));
    };
    Node* first = reduce(x);
    Node* sum = simplified(fn, PLUS, first, reduce(y), node->type);
    return rewrite(fn, node, MULT, sum, fn.trees.new_icon(common, node->type));
}

// -x + y  ->  y - x
// x + -y  ->  x - y
Node* subtract_negated(Function& fn, Node* node) {
    if (node->left->is(UMINUS))
        return rewrite(fn, node, MINUS, node->right, node->left->left);
    if (node->right->is(UMINUS))
        return rewrite(fn, node, MINUS, node->left, node->right->left);
    return nullptr;
}

// (c - x) + y  ->  (c + y) - x
Node* add_to_minuend(Function& fn, Node* node) {
    Node* x = node->left;
    if (!is_inner(x, MINUS, node) || !is_inner(x->left, ICON, node))
        return nullptr;
    Node* sum = simplified(fn, PLUS, x->left, node->right, node->type);
    return rewrite(fn, node, MINUS, sum, x->right);
}

// ---- Differences

// x - c  ->  x + -c
Node* add_negated_constant(Function& fn, Node* node) {
    const Node* c = node->right;
    if (!c->is(ICON))
        return nullptr;
    node->may_wrap |= c->value != 0 && target::negate(c->value) == c->value;
    return rewrite(fn, node, PLUS, node->left,
                   fn.trees.new_icon(target::negate(c->value), c->type));
}

// x - (y + z)  ->  (x - y) - z
// x - (y - z)  ->  (x - y) + z
Node* open_subtrahend(Function& fn, Node* node) {
    Node* y = node->right;
    if ((!is_inner(y, PLUS, node) && !is_inner(y, MINUS, node)) || is_long_chain(y))
        return nullptr;
    Node* difference = simplified(fn, MINUS, node->left, y->left, node->type);
    return rearrange(fn, node, y->is(PLUS) ? MINUS : PLUS, difference, y->right);
}

// (x + c) - y  ->  (x - y) + c
Node* subtract_before_constant(Function& fn, Node* node) {
    Node* x = node->left;
    if (!is_inner(x, PLUS, node) || !x->right->is(ICON))
        return nullptr;
    Node* difference = simplified(fn, MINUS, x->left, node->right, node->type);
    return rearrange(fn, node, PLUS, difference, x->right);
}

// 0 - y  ->  -y
Node* negate_subtrahend(Function& fn, Node* node) {
    if (!node->left->is_icon(0) || node->right->type != node->type)
        return nullptr;
    return rewrite(fn, node, UMINUS, node->right, nullptr);
}

// x - -y  ->  x + y
Node* add_subtracted_negation(Function& fn, Node* node) {
    if (!node->right->is(UMINUS))
        return nullptr;
    return rewrite(fn, node, PLUS, node->left, node->right->left);
}

// (P)c1 - (P)c2  ->  c1 - c2
Node* subtract_constant_addresses(Function& fn, Node* node) {
    const Node* p = node->left;
    const Node* q = node->right;
    if (!is_constant_address(p) || !is_constant_address(q) || p->type != q->type)
        return nullptr;
    return fn.trees.new_icon(target::subtract(p->left->value, q->left->value), int_type);
}

} // namespace

Node* reassociate(Function& fn, Node* node) {
    return apply_rules<try_reassociate>(fn, node);
}

Node* simplify_plus(Function& fn, Node* node) {
    if (node->type.is_floating())
        return node;
    return apply_rules<try_reassociate, cancel_difference, factor_out_operand, factor_out_constant,
                       subtract_negated, add_to_minuend, offset_constant_address,
                       combine_like_terms>(fn, node);
}

Node* simplify_minus(Function& fn, Node* node) {
    if (node->type.is_floating())
        return node;
    return apply_rules<add_negated_constant, open_subtrahend, subtract_before_constant,
                       negate_subtrahend, add_subtracted_negation, subtract_constant_addresses,
                       combine_like_terms>(fn, node);
}

// -(-x)  ->  x          abs(-x)  ->  abs(x)          sqr(abs(x))  ->  sqr(x)
Node* simplify_unary(Node* node) {
    if (node->is(UMINUS) || node->is(NOTB))
        return is_inner(node->left, node->op, node) ? node->left->left : node;
    while (is_inner(node->left, UMINUS, node) || is_inner(node->left, ABS, node))
        node->left = node->left->left;
    return node;
}

} // namespace kavrin::opt
