// Products, quotients, shifts and bitwise operations with a constant operand. Most rules hold for
// `x op c` and `x op= c` alike. The count of a right shift is negative here.
#include "codegen/regs/table.h"
#include "codegen/simplify/rules.h"

#include <bit>

namespace kavrin::codegen {
namespace {

using enum Op;

constexpr std::uint32_t mpyi_operand_bits = 24; // on model 61

bool is_assignment(const Site& site) {
    return is_compound_assignment(site.op);
}

// Another operation, still an assignment if the node was one.
Node* become_operation(const Site& site, Op plain, Node* left, Node* right) {
    return site.become(is_assignment(site) ? compound_assignment(plain) : plain, left, right);
}

// The result does not depend on the left operand.
Node* become_constant(const Site& site, Node* constant) {
    return is_assignment(site) ? site.become(ASG, site.left, constant)
                               : site.become_after_left(constant);
}

// A compound assignment to a volatile object must read and write it, whatever the constant.
bool must_update(const Site& site) {
    return is_assignment(site) && site.left->is_volatile;
}

bool is_constant(const Node& node, int value) {
    return node.is_icon(value) || (node.op == FCON && node.float_value == value);
}

bool is_power_of_two(const Node& node) {
    return node.op == ICON && std::has_single_bit(static_cast<std::uint32_t>(node.value));
}

// c * x -> x * c
Node* constant_right(const Site& site) {
    if (!is_one_of(site.op, ANDB, ORB, XORB, MULT) || !site.left->is_constant() ||
        site.right->is_constant())
        return nullptr;
    return site.become(site.op, site.right, site.left);
}

// x & ~y, ~y & x -> x ANDN y;  x & 0xFFFF00FF -> x ANDN 0xFF00, which fits an immediate
Node* and_not(const Site& site) {
    constexpr std::int32_t upper_half = -0x10000;
    if (plain_operator(site.op) != ANDB)
        return nullptr;
    const Node& mask = *site.right;
    if (mask.op == NOTB)
        return become_operation(site, ANDN, site.left, site.unwrapped(&mask));
    if (site.op == ANDB && site.left->op == NOTB && !mask.is_constant())
        return site.become(ANDN, site.right, site.unwrapped(site.left));
    if (mask.op == ICON && (mask.value & upper_half) == upper_half)
        return become_operation(site, ANDN, site.left, site.integer(~mask.value, mask.ty));
    return nullptr;
}

// x | 0, x << 0, ... -> x;  x & 0 -> 0
Node* no_bits(const Site& site) {
    const Op plain = plain_operator(site.op);
    if (!is_one_of(plain, ANDB, ORB, XORB, ANDN, SLL, SRL) || !site.right->is_icon(0) ||
        must_update(site))
        return nullptr;
    return plain == ANDB ? become_constant(site, site.right) : site.become(site.left);
}

// x | -1 -> -1;  x ^ -1 -> ~x;  x ANDN -1 -> 0
Node* all_bits(const Site& site) {
    const Op plain = plain_operator(site.op);
    if (!is_one_of(plain, ORB, XORB, ANDN) || !site.right->is_icon(-1) || must_update(site))
        return nullptr;
    if (plain == XORB)
        return is_assignment(site) ? nullptr : site.become(NOTB, site.left);
    return become_constant(site, site.integer(plain == ORB ? -1 : 0, site.right->ty));
}

// A product inside an index is part of an address too, and so can use MPYI.
Node* address_product(const Site& site) {
    if (site.op != PMCONV || (site.left->op != MULT && site.right->op != MULT))
        return nullptr;
    const auto scaling = [&](Node* operand) {
        return operand->op == MULT ? site.make(PMCONV, operand->left, operand->right, operand->ty)
                                   : operand;
    };
    return site.become(PMCONV, scaling(site.left), scaling(site.right));
}

// x * 0 -> 0;  x * 1, x / 1 -> x;  x * -1, x / -1 -> -x. A division by zero is left to run time.
Node* trivial_factor(const Site& site) {
    const Op plain = plain_operator(site.op);
    if (!is_one_of(plain, MULT, PMCONV, DIV) || must_update(site))
        return nullptr;
    if (is_constant(*site.right, 0) && plain != DIV)
        return become_constant(site, site.zero(site.node.ty));
    if (is_constant(*site.right, 1))
        return site.become(site.left);
    if (is_constant(*site.right, -1) && !is_assignment(site) &&
        !(plain == DIV && is_unsigned_operation(site.node)))
        return site.become(UMINUS, site.left);
    return nullptr;
}

// x * 8 -> x << 3;  u / 8 -> u >> 3;  u % 8 -> u & 7
Node* power_of_two(const Site& site) {
    const Op plain = plain_operator(site.op);
    if (!is_one_of(plain, MULT, PMCONV, DIV, MOD) || !is_power_of_two(*site.right))
        return nullptr;
    const auto factor = static_cast<std::uint32_t>(site.right->value);
    const int exponent = std::countr_zero(factor);
    if (is_one_of(plain, MULT, PMCONV))
        return become_operation(site, SLL, site.left, site.integer(exponent));
    if (!is_unsigned_operation(site.node))
        return nullptr;
    if (plain == MOD)
        return become_operation(site, ANDB, site.left, site.integer(target::wrap(factor - 1)));
    return become_operation(site, SRL, site.as(site.left, BasicType::T_UINT),
                            site.integer(-exponent));
}

// i /= 4.0 -> i *= 0.25
Node* reciprocal_constant(const Site& site) {
    if (plain_operator(site.op) != DIV || site.right->op != FCON || site.right->float_value == 0)
        return nullptr;
    Node* reciprocal = folded_float(site, 1 / site.right->float_value);
    return reciprocal ? become_operation(site, MULT, site.left, reciprocal) : nullptr;
}

// The one constant that does what `first` and then `second` do.
std::optional<std::int32_t> merged_constant(const Site& site, std::int32_t first,
                                            std::int32_t second) {
    if (is_one_of(site.op, SLL, SRL)) {
        const int direction = site.op == SLL ? 1 : -1;
        const std::int64_t a = std::int64_t{first} * direction;
        const std::int64_t b = std::int64_t{second} * direction;
        if (a < 0 || b < 0 || a + b >= word_bits)
            return {};
        return first + second;
    }
    const std::int32_t product = target::multiply(first, second);
    if (site.op == DIV) {
        const auto widened = [&](std::int32_t value) -> std::uint64_t {
            return is_unsigned_operation(site.node)
                       ? std::int64_t{static_cast<std::uint32_t>(value)}
                       : std::int64_t{value};
        };
        if (widened(first) * widened(second) != widened(product))
            return {};
    } else if (site.multiplies_in_24_bits && !target::fits_signed(product, mpyi_operand_bits)) {
        return {};
    }
    return product;
}

// Whether the tree names a register variable that lives in one of `registers`.
bool names_variable_in(const Node* tree, RegisterSet registers) {
    if (!tree)
        return false;
    if (is_register_variable(*tree))
        return registers.has(tree->symbol->reg());
    return names_variable_in(tree->left, registers) || names_variable_in(tree->right, registers);
}

// (x op c1) op c2 -> x op c;  (x op y) op c -> (x op c) op y
Node* nested_constant(const Site& site) {
    if (!is_one_of(site.op, SLL, SRL, MULT, PMCONV, DIV) || site.right->op != ICON ||
        site.left->op != site.op)
        return nullptr;
    const Node& inner = *site.left;
    if (is_one_of(site.op, SRL, DIV) &&
        is_unsigned_operation(site.node) != is_unsigned_operation(inner))
        return nullptr;

    const TypeWord type = operation_type(inner);
    Node* x = site.as(inner.left, type);
    if (inner.right->op == ICON) {
        const auto merged = merged_constant(site, inner.right->value, site.right->value);
        return merged ? site.become(site.op, x, site.integer(*merged, type)) : nullptr;
    }
    // x * c might not fit MPYI's operand where x * y does.
    if (site.op == MULT && site.multiplies_in_24_bits)
        return nullptr;
    // Moved out, y would be read after the routine for x / c has run. In (x / y) / c the
    // optimizer may have left a variable of y in a register that the routine changes.
    if (site.op == DIV && inner.left->op != ICON &&
        names_variable_in(inner.right, regs::integer_division_changed))
        return nullptr;
    return site.become(site.op, site.make(site.op, x, site.right, type), inner.right);
}

// -a * -b -> a * b;  -a / -b -> a / b for floating values. An integer quotient keeps its signs,
// for the most negative integer is its own negation, and the optimizer may have made one from a
// valid product: x * -2 -> -(x * 2).
Node* cancel_signs(const Site& site) {
    if (!is_one_of(site.op, MULT, PMCONV, DIV) || site.left->op != UMINUS ||
        site.right->op != UMINUS)
        return nullptr;
    if (site.op == DIV && !operation_type(site.node).is_floating())
        return nullptr;
    return site.become(site.op, site.unwrapped(site.left), site.unwrapped(site.right));
}

} // namespace

Node* product_rules(const Site& site) {
    return first_of<constant_right, and_not, no_bits, all_bits, address_product, trivial_factor,
                    power_of_two, reciprocal_constant, nested_constant, cancel_signs>(site);
}

} // namespace kavrin::codegen
