// Constant folding. Integers wrap as on the target. Floating values are folded in double, unless
// the result would lie outside the target's range: that is left to the processor, which saturates.
#include "codegen/simplify/rules.h"

#include "codegen/tree/integers.h"
#include "common/host/format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavrin::codegen {
namespace {

using enum Op;

// The constant's text is carried along with its value, so a change of sign edits the text and
// rounds no digit.
Node* fold_unary_float(const Site& site) {
    if (site.right || !site.left || site.left->op != FCON)
        return nullptr;
    const double value = site.left->float_value;
    const bool negative = site.left->text.starts_with('-');
    const std::string_view magnitude = site.left->text.substr(negative ? 1 : 0);
    switch (site.op) {
    // "-2.5" has the magnitude "2.5" and becomes just that, while "2.5" becomes "-2.5".
    case UMINUS: return site.floating(-value, format("%s%s", negative ? "" : "-", magnitude));
    case ABS: return site.floating(std::abs(value), magnitude);
    // 1 / 0 stays for run time, and folded_float may still refuse the reciprocal of a very small
    // value.
    case RECIP: return value == 0 ? nullptr : folded_float(site, 1 / value);
    case EXCLAIM: return site.become_integer(value == 0);
    default: return nullptr;
    }
}

Node* fold_unary_integer(const Site& site) {
    if (site.right || !site.left || site.left->op != ICON)
        return nullptr;
    const std::int32_t value = site.left->value;
    switch (site.op) {
    case UMINUS: return site.become_integer(target::negate(value));
    // The most negative integer is its own negation, so it stays negative here.
    case ABS: return site.become_integer(value < 0 ? target::negate(value) : value);
    case NOTB: return site.become_integer(~value);
    case EXCLAIM: return site.become_integer(value == 0);
    default: return nullptr;
    }
}

// A value beyond the integer type gives the nearest that it has.
std::int32_t truncated(double value, TypeWord type) {
    // The lower bound is the same for unsigned types, so -1.0 converts to the bits of -1 and not
    // to 0.
    const double lowest = std::numeric_limits<std::int32_t>::min();
    const double highest =
        type.is_unsigned() ? std::numeric_limits<std::uint32_t>::max() : -lowest - 1;
    // The clamp must come before the cast, which is undefined for a double beyond 64 bits. For an
    // unsigned type 3e9 passes the clamp and wraps to -1294967296, the same 32 bits.
    return target::wrap(static_cast<std::int64_t>(std::clamp(value, lowest, highest)));
}

Node* fold_conversion(const Site& site) {
    if (site.op != SCONV || !site.left->is_constant())
        return nullptr;
    const Node& constant = *site.left;
    if (constant.op == FCON)
        return site.become_integer(truncated(constant.float_value, site.node.own_type));
    // An ICON holds its bits as a signed word, so the operand's type decides how they are read: -1
    // gives 4294967295.0 if unsigned, else -1.0.
    const bool is_unsigned = constant.ty.is_unsigned() || constant.ty.is_derived();
    const std::int64_t value =
        is_unsigned ? std::int64_t{static_cast<std::uint32_t>(constant.value)} : constant.value;
    return site.floating(static_cast<double>(value), std::to_string(value));
}

// DIV is not handled, for reciprocal_constant is tried earlier: 6.0 / 4.0 becomes 6.0 * 0.25,
// which folds to 1.5.
Node* fold_floats(const Site& site) {
    if (!site.right || site.left->op != FCON || site.right->op != FCON)
        return nullptr;
    const double a = site.left->float_value;
    const double b = site.right->float_value;
    switch (site.op) {
    case PLUS: return folded_float(site, a + b);
    case MINUS: return folded_float(site, a - b);
    case MULT: return folded_float(site, a * b);
    case ANDAND: return site.become_integer(a != 0 && b != 0);
    case OROR: return site.become_integer(a != 0 || b != 0);
    case EQ:
    case NEQ:
    case LE:
    case LT:
    case GE:
    // The order of a and b becomes 1, 0 or -1, which is then compared with 0: 1.5 < 2.0 turns into
    // -1 < 0.
    case GT: return site.become_integer(relation_holds(site.op, (a > b) - (a < b), 0));
    default: return nullptr;
    }
}

Node* fold_integers(const Site& site) {
    if (!site.right || site.left->op != ICON || site.right->op != ICON)
        return nullptr;
    const std::optional<std::int32_t> result = integer_result(
        site.op, site.left->value, site.right->value, is_unsigned_operation(site.node));
    // Without a result the node stays as it is.
    return result ? site.become_integer(*result) : nullptr;
}

} // namespace

Node* folded_float(const Site& site, double value) {
    constexpr double smallest = 0x1.000002p-127;
    constexpr double largest = 0x1.fffffep127;
    const double magnitude = std::abs(value);
    // Written as a negation so that a NaN, which fails both comparisons, is refused like an
    // infinity. Zero lies below the smallest magnitude and needs its own exemption.
    if (value != 0 && !(magnitude >= smallest && magnitude <= largest))
        return nullptr;
    return site.floating(value, format("%.14e", value));
}

Node* folding_rules(const Site& site) {
    // At most one of these applies to a node, so their order does not matter.
    return first_of<fold_unary_float, fold_unary_integer, fold_conversion, fold_floats,
                    fold_integers>(site);
}

} // namespace kavrin::codegen
