/*
 * Folds a two-operand operator over 32-bit constants. integer_result selects the operation, and
 * leaves quotients and remainders to divided, where signedness and a zero divisor matter. An empty
 * result means that the operation cannot be folded and has to stay in the tree.
 */
#include "codegen/tree/integers.h"

#include "codegen/machine.h"

namespace kavrin::codegen {
namespace {

using enum Op;

// A quotient by zero has no value here: the division routine meets it at run time.
std::optional<std::int32_t> divided(Op op, std::int32_t a, std::int32_t b, bool is_unsigned) {
    if (b == 0)
        return std::nullopt;
    // C++ leaves the lowest value divided by -1 undefined, so signed operands go through target.
    if (!is_unsigned)
        return op == DIV ? target::divide(a, b) : target::remainder(a, b);
    // The bits are read as unsigned: -1 / 2 gives 2147483647 here, not 0.
    const auto dividend = static_cast<std::uint32_t>(a);
    const auto divisor = static_cast<std::uint32_t>(b);
    return target::wrap(op == DIV ? dividend / divisor : dividend % divisor);
}

} // namespace

std::optional<std::int32_t> integer_result(Op op, std::int32_t a, std::int32_t b,
                                           bool is_unsigned) {
    // A count of -3 shifts right by 3. This is computed for every operator, so b may be any value
    // here.
    const auto right_count = static_cast<std::uint32_t>(target::negate(b));
    switch (op) {
    case PLUS: return target::add(a, b);
    case MINUS: return target::subtract(a, b);
    case MULT:
    case PMCONV: return target::multiply(a, b);
    case DIV:
    case MOD: return divided(op, a, b, is_unsigned);
    case ANDB: return a & b;
    case ANDN: return a & ~b;
    case ORB: return a | b;
    case XORB: return a ^ b;
    case SLL: return target::shift_left(a, static_cast<std::uint32_t>(b));
    case SRL:
        return is_unsigned ? target::shift_right_logical(a, right_count)
                           : target::shift_right_arithmetic(a, right_count);
    case ANDAND: return a != 0 && b != 0;
    case OROR: return a != 0 || b != 0;
    default: break;
    }
    // Relations take no notice of is_unsigned; the operator alone decides how the operands
    // compare.
    if (is_relation(op))
        return relation_holds(op, a, b);
    return {};
}

} // namespace kavrin::codegen
