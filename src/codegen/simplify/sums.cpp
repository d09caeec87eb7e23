// Negations and sums. Integer sums become chains that lean left, with their constants gathered at
// the top, where they cost no instruction in an address. Floating sums keep their grouping.
#include "codegen/simplify/rules.h"

namespace kavrin::codegen {
namespace {

using enum Op;

bool is_integer_sum(const Node& node) {
    return is_one_of(node.op, PLUS, MINUS) && !node.ty.is_floating();
}

bool has_constant_term(const Node& node) {
    return is_integer_sum(node) && node.right->op == ICON;
}

// The sign that b gets in `outer (a inner b)`.
Op combined_sign(Op outer, Op inner) {
    return outer == inner ? PLUS : MINUS;
}

std::int32_t signed_by(Op sign, std::int32_t value) {
    return sign == PLUS ? value : target::negate(value);
}

// A part of the sum at the site. It is a pointer as soon as it starts with one.
Node* partial_sum(const Site& site, Op op, Node* left, Node* right) {
    return site.make(op, left, right, left->ty.is_pointer() ? left->ty : site.node.own_type);
}

// -(-x) -> x;  abs(-x), abs(abs(x)) -> abs(x)
Node* cancel_negation(const Site& site) {
    if (site.op == UMINUS && site.left->op == UMINUS)
        return site.become(site.left->left);
    if (site.op == ABS && is_one_of(site.left->op, UMINUS, ABS))
        return site.become(ABS, site.unwrapped(site.left));
    return nullptr;
}

// a + -b -> a - b;  a -= -b -> a += b;  -a + b -> b - a
Node* absorb_negation(const Site& site) {
    const Op plain = plain_operator(site.op);
    if (!is_one_of(plain, PLUS, MINUS))
        return nullptr;
    if (site.right->op == UMINUS) {
        const Op other = combined_sign(plain, MINUS);
        return site.become(site.op == plain ? other : compound_assignment(other), site.left,
                           site.unwrapped(site.right));
    }
    if (site.op == PLUS && site.left->op == UMINUS)
        return site.become(MINUS, site.right, site.unwrapped(site.left));
    return nullptr;
}

// -(a * b) -> -a * b;  -(a * -b) -> a * b;  -(1/x) -> 1/-x;  -(a - b) -> b - a
Node* sink_negation(const Site& site) {
    if (site.op != UMINUS)
        return nullptr;
    const Node& inner = *site.left;
    switch (inner.op) {
    case MULT:
    case PMCONV:
        if (inner.left->op != UMINUS && inner.right->op == UMINUS)
            return site.become(inner.op, inner.left, site.unwrapped(inner.right));
        return site.become(inner.op, site.negated(inner.left), inner.right);
    case RECIP: return site.become(RECIP, site.negated(inner.left));
    case MINUS: return site.become(MINUS, inner.right, inner.left);
    default: return nullptr;
    }
}

// c + x -> x + c;  x + 0 -> x;  0 - x -> -x;  likewise for | and ^
Node* place_constant(const Site& site) {
    if (!is_one_of(site.op, PLUS, MINUS, ORB, XORB))
        return nullptr;
    if (site.right->is_icon(0))
        return site.become(site.left);
    if (site.left->op != ICON || site.right->op == ICON)
        return nullptr;
    if (site.op != MINUS)
        return site.become(site.op, site.right, site.left);
    return site.left->value == 0 ? site.become(UMINUS, site.right) : nullptr;
}

// i + p -> p + i
Node* pointer_first(const Site& site) {
    if (site.op != PLUS || site.left->ty.is_pointer() || !site.right->ty.is_pointer() ||
        site.right->op == ICON)
        return nullptr;
    return site.become(PLUS, site.right, site.left);
}

// x++ + c -> (x += 1) + (c - 1), which needs no copy of the old value. A bit field may wrap between
// the two.
Node* increment_first(const Site& site) {
    if (!has_constant_term(site.node) || !is_one_of(site.left->op, PLUSPLUS, MINMIN))
        return nullptr;
    const Node& increment = *site.left;
    if (increment.right->op != ICON || increment.left->is_bit_field())
        return nullptr;
    const Op direction = increment.op == PLUSPLUS ? PLUS : MINUS;
    Node* assignment = site.copy(increment);
    assignment->op = compound_assignment(direction);
    const std::int32_t rest = target::subtract(
        site.right->value, signed_by(combined_sign(site.op, direction), increment.right->value));
    return site.become(site.op, assignment, site.integer(rest, site.right->ty));
}

// a - (b + c) -> (a - b) - c
Node* lean_left(const Site& site) {
    if (!is_integer_sum(site.node) || !is_integer_sum(*site.right) || site.left->op == ICON)
        return nullptr;
    return site.become(combined_sign(site.op, site.right->op),
                       partial_sum(site, site.op, site.left, site.right->left), site.right->right);
}

// (x + c1) + c2 -> x + c;  (x + c) + y -> (x + y) + c
Node* lift_constant(const Site& site) {
    if (!is_integer_sum(site.node) || !has_constant_term(*site.left))
        return nullptr;
    const Node& inner = *site.left;
    if (site.right->op != ICON)
        return site.become(inner.op, partial_sum(site, site.op, inner.left, site.right),
                           inner.right);
    const std::int32_t sum = target::add(
        site.right->value, signed_by(combined_sign(site.op, inner.op), inner.right->value));
    return site.become(site.op, inner.left, site.integer(sum, site.right->ty));
}

// if (a - b) -> if (a != b)
Node* test_difference(const Site& site) {
    if (site.op != MINUS || site.use != Use::truth || site.left->op == ICON)
        return nullptr;
    return site.make(NEQ, site.left, site.right, BasicType::T_INT);
}

// *p++ -> POSTIND p, 1;  *(p -= 2) -> PREIND p, -2
Node* auto_increment(const Site& site) {
    constexpr std::int32_t pre_step_limit = 256;
    if (site.op != UMULT || site.node.ty.is_struct_or_union() || site.use == Use::place ||
        (site.use == Use::effect && !site.node.is_volatile))
        return nullptr;
    const Node& update = *site.left;
    const bool after = is_one_of(update.op, PLUSPLUS, MINMIN);
    if (!after && !is_one_of(update.op, PLUSASG, MINUSASG))
        return nullptr;
    const Node& step = *update.right;
    if (step.op != ICON || step.value == 0 || (!after && step.value >= pre_step_limit) ||
        update.left->is_bit_field())
        return nullptr;

    Node* access = site.copy(site.node);
    access->op = after ? POSTIND : PREIND;
    access->left = update.left;
    access->right =
        site.integer(signed_by(is_one_of(update.op, PLUSPLUS, PLUSASG) ? PLUS : MINUS, step.value));
    return access;
}

// x += y -> x = x + y, so that a register which holds x can serve, and y joins the sum.
Node* expand_addition(const Site& site) {
    if (!is_one_of(site.op, PLUSASG, MINUSASG) || site.node.own_type != site.right->ty ||
        site.left->op != VARDATA || site.left->is_volatile)
        return nullptr;
    Node* sum =
        site.make(plain_operator(site.op), site.copy(*site.left), site.right, site.node.own_type);
    return site.become(ASG, site.left, sum);
}

} // namespace

// *((p + i) - j + c) -> *((p + (i - j)) + c): a base, one index and a displacement.
Node* gather_index(const Site& site) {
    if (!is_integer_sum(site.node))
        return nullptr;
    const bool displaced = site.right->op == ICON;
    Node* sum = displaced ? site.left : &site.node;
    if (!is_integer_sum(*sum) || !is_integer_sum(*sum->left))
        return nullptr;

    const Node& inner = *sum->left;
    Node* index =
        site.make(combined_sign(inner.op, sum->op), inner.right, sum->right, inner.right->ty);
    if (!displaced)
        return site.become(inner.op, inner.left, index);
    return site.become(site.op, site.make(inner.op, inner.left, index, sum->ty), site.right);
}

Node* negation_rules(const Site& site) {
    return first_of<cancel_negation, absorb_negation, sink_negation>(site);
}

Node* additive_rules(const Site& site) {
    return first_of<place_constant, pointer_first, increment_first, lean_left, lift_constant,
                    test_difference>(site);
}

Node* indirection_rules(const Site& site) {
    return first_of<auto_increment>(site);
}

Node* assignment_rules(const Site& site) {
    return first_of<expand_addition>(site);
}

} // namespace kavrin::codegen
