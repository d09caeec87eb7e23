// Floating constants are kept as decimal text and computed in the host's double precision, so that
// only the assembler rounds them to the target's format. What has no value there, such as a
// division by zero or a product out of range, is left for the program to meet at run time.
#include "opt/simplify/fold.h"

#include "common/host/format.h"
#include "common/host/text.h"
#include "common/target/arithmetic.h"
#include "common/target/floats.h"
#include "opt/simplify/type_propagation.h"

#include <cmath>
#include <optional>

namespace kavrin::opt {
namespace {

using enum Op;

template <class Number>
bool compare(Op relation, Number a, Number b) {
    switch (relation) {
    case EQ: return a == b;
    case NEQ: return a != b;
    case LE:
    case ULE: return a <= b;
    case LT:
    case ULT: return a < b;
    case GE:
    case UGE: return a >= b;
    default: return a > b;
    }
}

std::optional<std::int32_t> integer_result(Op op, bool is_unsigned, std::int32_t a,
                                           std::int32_t b) {
    const auto ua = static_cast<std::uint32_t>(a);
    const auto ub = static_cast<std::uint32_t>(b);
    const auto count = static_cast<std::uint16_t>(b);
    if (is_relation(op))
        return is_unsigned_relation(op) ? compare(op, ua, ub) : compare(op, a, b);
    if ((op == DIV || op == MOD) && b == 0)
        return std::nullopt;
    switch (op) {
    case PLUS: return target::add(a, b);
    case MINUS: return target::subtract(a, b);
    case MULT: return target::multiply(a, b);
    case DIV: return is_unsigned ? target::wrap(ua / ub) : target::divide(a, b);
    case MOD: return is_unsigned ? target::wrap(ua % ub) : target::remainder(a, b);
    case SLL: return target::shift_left(a, count);
    case SRL:
        return is_unsigned ? target::shift_right_logical(a, count)
                           : target::shift_right_arithmetic(a, count);
    case ANDB: return a & b;
    case ORB: return a | b;
    case XORB: return a ^ b;
    case ANDAND: return a && b;
    case OROR: return a || b;
    case ABS: return a < 0 ? target::negate(a) : a;
    case UMINUS: return target::negate(a);
    case NOTB: return ~a;
    case EXCLAIM: return a == 0;
    default: return std::nullopt;
    }
}

std::optional<double> float_result(Op op, double x, double y) {
    switch (op) {
    case PLUS: return x + y;
    case MINUS: return x - y;
    case MULT: return x * y;
    case DIV: return y == 0 ? std::nullopt : std::optional(x / y);
    case RECIP: return x == 0 ? std::nullopt : std::optional(1 / x);
    case UMINUS: return -x;
    case ABS: return std::fabs(x);
    case SQRT: return x < 0 ? std::nullopt : std::optional(std::sqrt(x));
    case SQR: return x * x;
    default: return std::nullopt;
    }
}

// c op x  ->  x op' c
Node* move_constant_right(Node* node) {
    if (const std::optional<Op> mirror = swapped_op(node->op)) {
        node->op = *mirror;
        std::swap(node->left, node->right);
    }
    return node;
}

Node* fold_integer(Function& fn, Node* node) {
    if (node->right && !node->right->is(ICON))
        return move_constant_right(node);
    if (!node->type.is_integral())
        return node;
    const std::optional<std::int32_t> value =
        integer_result(node->op, node->type.is_unsigned(), node->left->value,
                       node->right ? node->right->value : 0);
    return value ? fn.trees.new_icon(*value, node->type) : node;
}

Node* fold_float(Function& fn, Node* node) {
    if (node->right && !node->right->is(FCON))
        return move_constant_right(node);
    const double x = leading_double(node->left->text);
    const double y = node->right ? leading_double(node->right->text) : 0;
    if (is_relation(node->op))
        return fn.trees.new_icon(compare(node->op, x, y), int_type);
    const std::optional<double> value = float_result(node->op, x, y);
    if (!node->type.is_floating() || !value || !std::isfinite(*value))
        return node;
    const std::string text = normalize_fcon_text(format("%.14e", *value));
    if (target::single_from_text(text).range != target::FloatRange::ok)
        return node;
    return fn.trees.new_fcon(text, node->type);
}

// A phase may have put an integer constant where a floating operand stood.
void convert_integer_operands(Function& fn, Node* node) {
    if (!node->type.is_floating() || !float_result(node->op, 1, 1))
        return;
    for (Node** operand : {&node->left, &node->right})
        if (*operand && (*operand)->is(ICON))
            *operand = coerce_tree(fn, node->type, *operand);
}

} // namespace

std::string normalize_fcon_text(std::string_view numeral) {
    const bool negative = numeral.starts_with('-');
    if (negative || numeral.starts_with('+'))
        numeral.remove_prefix(1);

    const std::string_view mantissa = numeral.substr(0, numeral.find_first_not_of("0123456789."));
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos)
        return std::string(float_zero);
    const std::size_t last = mantissa.find_last_not_of("0.");
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());

    std::string text{negative ? '-' : '+', mantissa[first], '.'};
    for (const char c : mantissa.substr(first + 1, last - first))
        if (c != '.')
            text += c;
    if (text.back() == '.')
        text += '0';

    std::int64_t exponent = static_cast<std::int64_t>(point - first) - (first < point ? 1 : 0);
    const std::string_view rest = numeral.substr(mantissa.size());
    if (!rest.empty() && to_lower(rest.front()) == 'e')
        exponent += leading_integer(rest.substr(1));
    if (exponent != 0)
        format_to(text, "e%d", exponent);
    return text;
}

Node* fold_constants(Function& fn, Node* node) {
    if (!node->left->is(ICON) && !node->left->is(FCON))
        return node;
    convert_integer_operands(fn, node);
    if (node->left->is(FCON))
        return fold_float(fn, node);
    return node->left->is(ICON) ? fold_integer(fn, node) : node;
}

} // namespace kavrin::opt
