// Products, quotients, left shifts and the scaling of pointer arithmetic. An integer product ends
// in one positive constant, and its sign goes outside, where a sum can absorb it.
#include "common/target/arithmetic.h"
#include "opt/simplify/fold.h"
#include "opt/simplify/rules.h"
#include "opt/target/multiplier.h"

#include <limits>

namespace kavrin::opt {
namespace {

using enum Op;

Node* times(Function& fn, Node* x, std::int32_t factor, Type type) {
    return simplified(fn, MULT, x, fn.trees.new_icon(factor, type), type);
}

// x * 0.0  ->  0.0          x * 1.0  ->  x          x * -1.0  ->  -x
Node* simplify_float_mult(Function& fn, Node* node) {
    Node* x = node->left;
    Node* factor = node->right;
    if (!factor->is(FCON))
        return node;
    if (factor->text == float_zero)
        return replace_by(fn, node, x, factor);
    if (factor->text == float_one)
        return replace_by(fn, node, x);
    if (factor->text == float_minus_one)
        return rewrite(fn, node, UMINUS, x, nullptr);
    return node;
}

// -x * y  ->  -(x * y)
Node* move_negation_out(Function& fn, Node* node) {
    Node* x = node->left;
    if (!x->is(UMINUS) || (x->type != node->type && !node->right->is(ICON)))
        return nullptr;
    return rewrite(fn, node, UMINUS, simplified(fn, MULT, x->left, node->right, node->type),
                   nullptr);
}

// (x * c1) * c2  ->  x * (c1 * c2)
Node* combine_factors(Function& fn, Node* node) {
    Node* x = node->left;
    if (!has_constant(x, MULT) || !node->right->is(ICON))
        return nullptr;
    const std::int32_t factor = target::multiply(x->right->value, node->right->value);
    if (has_narrow_multiply(fn.options) && !target::fits_signed(factor, narrow_multiply_bits))
        return nullptr;
    return rewrite(fn, node, MULT, x->left, fn.trees.new_icon(factor, node->type));
}

// (x * c) * y  ->  (x * y) * c
Node* move_factor_out(Function& fn, Node* node) {
    Node* x = node->left;
    if (!has_constant(x, MULT) || x->type != node->type || node->right->is(ICON) ||
        has_narrow_multiply(fn.options))
        return nullptr;
    return rewrite(fn, node, MULT, simplified(fn, MULT, x->left, node->right, node->type),
                   x->right);
}

// x * 1  ->  x          x * 0  ->  0          x * -c  ->  -(x * c)
Node* reduce_factor(Function& fn, Node* node) {
    Node* x = node->left;
    if (!node->right->is(ICON))
        return nullptr;
    const std::int32_t factor = node->right->value;
    if (factor == 1)
        return replace_by(fn, node, x);
    if (factor == 0)
        return replace_by(fn, node, x, fn.trees.new_icon(0, node->type));
    if (target::negate(factor) > 0)
        return rewrite(fn, node, UMINUS, times(fn, x, -factor, node->type), nullptr);
    return nullptr;
}

// (x + c1) * c2  ->  x * c2 + c1 * c2
Node* distribute_factor(Function& fn, Node* node) {
    Node* sum = node->left;
    if (!has_constant(sum, PLUS) || sum->type != node->type || !node->right->is(ICON))
        return nullptr;
    const std::int32_t factor = node->right->value;
    const std::int64_t offset = std::int64_t{sum->right->value} * factor;
    if (offset != target::wrap(offset) || !may_move_across_product(fn.options, sum->right->value))
        return nullptr;
    return rearrange(fn, node, PLUS, times(fn, sum->left, factor, node->type),
                     fn.trees.new_icon(target::wrap(offset), node->type));
}

// ((p - q) / c1) * c2  ->  (p - q) * (c2 / c1)  or  (p - q) / (c1 / c2)
Node* cancel_element_size(Function& fn, Node* node) {
    Node* count = node->left;
    if (!has_constant(count, DIV) || !count->is_exact || count->type != node->type ||
        !node->right->is(ICON))
        return nullptr;
    const std::int32_t size = count->right->value;
    const std::int32_t factor = node->right->value;
    if (size <= 0 || factor <= 0)
        return nullptr;
    if (divides(size, factor))
        return rewrite(fn, node, MULT, count->left, fn.trees.new_icon(factor / size, node->type));
    if (divides(factor, size))
        return rewrite(fn, count, DIV, count->left, fn.trees.new_icon(size / factor, node->type));
    return nullptr;
}

// x / x  ->  1
Node* divide_by_itself(Function& fn, Node* node) {
    const Node* divisor = node->right;
    if (divisor->is(FCON) || divisor->is_icon(0) || !trees_equal(node->left, divisor))
        return nullptr;
    return replace_by(fn, node, fn.trees.new_icon(1, int_type));
}

// x / y  ->  x * RECIP(y), so that a divisor used twice is inverted once
Node* multiply_by_reciprocal(Function& fn, Node* node) {
    if (!node->type.is_floating())
        return nullptr;
    Node* reciprocal = simplified(fn, RECIP, node->right, nullptr, node->type);
    return rewrite(fn, node, MULT, node->left, reciprocal);
}

// x / 1  ->  x          x / -1  ->  -x
Node* divide_by_unit(Function& fn, Node* node) {
    if (!node->right->is_icon(1) && (!node->right->is_icon(-1) || node->type.is_unsigned()))
        return nullptr;
    return rewrite(fn, node, MULT, node->left, node->right);
}

} // namespace

Node* simplify_mult(Function& fn, Node* node) {
    if (node->type.is_floating())
        return simplify_float_mult(fn, node);
    if (!node->type.is_integral())
        return node;
    return apply_rules<move_negation_out, combine_factors, move_factor_out, reduce_factor,
                       distribute_factor, cancel_element_size>(fn, node);
}

Node* simplify_div(Function& fn, Node* node) {
    return apply_rules<divide_by_itself, multiply_by_reciprocal, divide_by_unit>(fn, node);
}

// x << c  ->  x * 2^c, unless the code generator would then really multiply
Node* simplify_shift(Function& fn, Node* node) {
    const Node* count = node->right;
    if (fn.options.mpyi_multiply || !node->type.is_integral() || !count->is(ICON) ||
        count->value <= 0 || count->value >= std::numeric_limits<std::int32_t>::digits)
        return node;
    return rewrite(fn, node, MULT, node->left, fn.trees.new_icon(1 << count->value, node->type));
}

// PMCONV(i, bits)  ->  i * words          PVCONV(p - q, bits)  ->  (p - q) / words
Node* simplify_scaling(Function& fn, Node* node) {
    const std::int32_t words = node->right->value / word_bits;
    if (words == 1)
        return node->left;
    node->is_exact = node->is(PVCONV);
    return rewrite(fn, node, node->is(PVCONV) ? DIV : MULT, node->left,
                   fn.trees.new_icon(words, node->type));
}

} // namespace kavrin::opt
