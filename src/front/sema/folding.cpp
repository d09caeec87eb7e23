#include "front/sema/folding.h"

#include "common/host/text.h"
#include "common/target/arithmetic.h"
#include "common/target/floats.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kavrin::front {
namespace {

using enum ifile::Op;
using target::as_number;

// The largest magnitude of the target's floating format.
constexpr double largest_floating = 0x1.fffffep127;

std::string floating_text(double value) {
    return format("%.14e", value == 0 ? 0.0 : value);
}

// Beyond the range of a double, an infinity or zero, as the host reads it.
double read_floating(const Node* node) {
    return leading_double(*node->text);
}

// The operators that mean the same for integers and for floating values. A unary one ignores `b`.
template <class Number>
std::optional<Number> apply_common(Op op, Number a, Number b) {
    switch (op) {
    case UMINUS: return -a;
    case PLUS: return a + b;
    case MINUS: return a - b;
    case DIV: return a / b;
    case COMMAOP: return b;
    case EXCLAIM: return a == 0;
    case ANDAND: return a != 0 && b != 0;
    case OROR: return a != 0 || b != 0;
    case EQ: return a == b;
    case NEQ: return a != b;
    case LE:
    case ULE: return a <= b;
    case LT:
    case ULT: return a < b;
    case GE:
    case UGE: return a >= b;
    case GT:
    case UGT: return a > b;
    default: return std::nullopt;
    }
}

std::optional<std::int64_t> apply_integer(Op op, const Node& left, const Node& right) {
    const bool is_unsigned = left.type.is_unsigned() || (right.type.is_unsigned() && op != SRL);
    const std::int64_t a = as_number(left.value, is_unsigned);
    const std::int64_t b = as_number(right.value, is_unsigned);
    const auto shift_count = static_cast<std::uint16_t>(right.value);
    switch (op) {
    case NOTB: return ~a;
    case MULT: return target::multiply(left.value, right.value);
    case MOD: return a % b;
    case ANDB: return a & b;
    case ORB: return a | b;
    case XORB: return a ^ b;
    case SLL: return target::shift_left(left.value, shift_count);
    case SRL:
        return is_unsigned ? target::shift_right_logical(left.value, shift_count)
                           : target::shift_right_arithmetic(left.value, shift_count);
    default: return apply_common(op, a, b);
    }
}

bool is_constant(const Node* node) {
    return node->op == ICON || node->op == FCON;
}

bool is_true(const Node* constant) {
    return constant->op == ICON ? constant->value != 0 : read_floating(constant) != 0;
}

bool is_zero_divisor(const Node* node) {
    return (node->op == ICON && node->value == 0) ||
           (node->op == FCON && read_floating(node) == 0.0);
}

// The operators that folding computes when their operands are constants.
bool folds_over_constants(Op op) {
    switch (op) {
    case UMINUS:
    case EXCLAIM:
    case NOTB:
    case SCONV:
    case PLUS:
    case MINUS:
    case MULT:
    case DIV:
    case MOD:
    case ANDB:
    case ORB:
    case XORB:
    case SLL:
    case SRL:
    case COMMAOP:
    case ANDAND:
    case OROR:
    case QUEST:
    case COLON:
    case EQ:
    case NEQ:
    case LE:
    case LT:
    case GE:
    case GT:
    case ULE:
    case ULT:
    case UGE:
    case UGT: return true;
    default: return false;
    }
}

// Whether the tree is made of constants only and is left unfolded because it divides by zero
// somewhere. Trees can be as deep as the expression is long, so the walk keeps its own stack.
bool is_constant_but_for_zero_divisor(const Node* tree) {
    std::vector<const Node*> due{tree};
    bool divides_by_zero = false;
    while (!due.empty()) {
        const Node* node = due.back();
        due.pop_back();
        if (is_constant(node))
            continue;
        if (!folds_over_constants(node->op))
            return false;
        divides_by_zero |= (node->op == DIV || node->op == MOD) && is_zero_divisor(node->right);
        due.push_back(node->left);
        if (node->right)
            due.push_back(node->right);
    }
    return divides_by_zero;
}

// 0 && x  ->  0,  1 || x  ->  1, for an x that is never evaluated. Any x of constants comes to a
// constant itself, unless it divides by zero; that division does not happen here, so it does not
// keep the expression from being a constant. An integer and a floating operand stay as written,
// as they do where both are constants.
Node* fold_short_circuit(Node* node) {
    const bool are_alike = (node->left->op == FCON) == node->right->type.is_floating();
    if (!are_alike || is_true(node->left) != (node->op == OROR) ||
        !is_constant_but_for_zero_divisor(node->right))
        return node;
    node->become_integer(node->op == OROR ? 1 : 0);
    return node;
}

// constant ? a : b  ->  a or b
Node* fold_conditional(Node* node) {
    Node* chosen = is_true(node->left) ? node->right->left : node->right->right;
    chosen->retype(node->type);
    chosen->is_cast |= chosen->op == SCON; // no longer an array, for sizeof
    return chosen;
}

} // namespace

std::int32_t convert_constant(std::int32_t value, const Type& type) {
    const std::uint32_t width = type.field_width.value_or(target::word_bits);
    if (type.is_unsigned() || width == 0)
        return target::wrap(value & target::low_mask(width));
    return target::sign_extend(value, width);
}

bool Folder::divides_by_zero(const Node* node) {
    const Op op = node->op;
    if (op != DIV && op != MOD && op != DIVASG && op != MODASG)
        return false;
    const bool is_zero = is_zero_divisor(node->right);
    if (is_zero)
        diagnostics_.report(msg::division_by_zero);
    return is_zero;
}

Node* Folder::fold_expression(Node* node) {
    if (divides_by_zero(node))
        return node;
    const Node* left = node->left;
    const Node* right = node->right ? node->right : left;
    if (!is_constant(left))
        return node;
    if (node->op == QUEST)
        return fold_conditional(node);
    if ((node->op == ANDAND || node->op == OROR) && !is_constant(right))
        return fold_short_circuit(node);
    if (left->op != right->op)
        return node;

    if (left->op == FCON)
        fold_floating(node);
    else if (const auto result = apply_integer(node->op, *left, *right))
        node->become_integer(target::wrap(*result));
    return node;
}

void Folder::fold_floating(Node* node) {
    const double x = read_floating(node->left);
    const double y = node->right ? read_floating(node->right) : x;
    const auto result = node->op == MULT ? x * y : apply_common(node->op, x, y);
    if (!result || std::isnan(*result)) // infinity minus infinity, say: each stays as it is
        return;
    if (node->type.is_floating())
        become_floating(node, *result);
    else
        node->become_integer(*result != 0);
}

// A value beyond the range of a double is an infinity, whose text is "inf" or "-inf".
void Folder::become_floating(Node* node, double value) {
    node->op = FCON;
    node->left = node->right = nullptr;
    node->text = nodes_.make_text(floating_text(value));
}

void Folder::fit_floating_constants(Node* tree) {
    std::vector<Node*> due{tree};
    while (!due.empty()) {
        Node* node = due.back();
        due.pop_back();
        if (!node)
            continue;
        if (node->op == FCON)
            fit_floating_constant(node);
        due.push_back(node->left);
        due.push_back(node->right);
    }
}

void Folder::fit_floating_constant(Node* node) {
    using target::FloatRange;
    const FloatRange range = std::isinf(read_floating(node))
                                 ? FloatRange::overflow
                                 : target::single_from_text(*node->text).range;
    if (range == FloatRange::ok)
        return;
    double value = 0;
    if (range == FloatRange::overflow) {
        diagnostics_.report_at(node->line, msg::floating_constant_overflow);
        value = node->text->starts_with('-') ? -largest_floating : largest_floating;
    }
    node->text = nodes_.make_text(floating_text(value));
}

void Folder::integer_to_floating_constant(Node* node) {
    become_floating(node, static_cast<double>(as_number(node->value, node->type.is_unsigned())));
}

void Folder::floating_to_integer_constant(Node* node, const Type& target) {
    const int width = std::max<int>(target.field_width.value_or(target::word_bits), 1);
    const double limit = std::ldexp(1, target.is_unsigned() ? width : width - 1);
    const double smallest = target.is_unsigned() ? 0 : -limit;
    const double largest = limit - 1;

    const double value = leading_double(*node->text);
    if (value > largest || std::trunc(value) < smallest)
        diagnostics_.report(msg::floating_overflow);
    const auto whole = static_cast<std::int64_t>(std::clamp(value, smallest, largest));
    node->become_integer(target::wrap(whole));
}

} // namespace kavrin::front
