/*
 * Carries out the binary operators of expressions on a Value, leaving the result in the left
 * operand. apply_binary rejects registers and floats, then sends sums, differences and comparisons
 * to functions that understand addresses, and the rest to compute, which takes plain numbers only.
 * A Value's bits and its negative flag must change together, so results mostly pass through
 * set_number or set_bits. Errors go to Diagnostics and are not thrown, so the caller still has a
 * Value to go on with.
 */
#include "asm/expr/arithmetic.h"

#include "common/target/arithmetic.h"

#include <compare>
#include <limits>

namespace kavrin::assembler {
namespace {

// The flag tells apart numbers whose bits are equal: -1 and 4294967295 both store 0xFFFFFFFF, but
// only the first is negative.
void set_number(Value& value, std::int64_t number) {
    value.bits = static_cast<std::uint32_t>(number);
    value.negative = number < 0;
}

// The unsigned bits widen to a 64-bit number that cannot be below zero, so the negative flag is
// cleared.
void set_bits(Value& value, std::uint32_t bits) {
    set_number(value, bits);
}

void set_base(Value& value, const Value& from) {
    value.base = from.base;
    value.symbol = from.symbol;
    value.section = from.section;
}

bool count_from_same_base(const Value& a, const Value& b) {
    return a.base == b.base &&
           (a.is_absolute() || (a.lies_in_a_section() && a.section == b.section));
}

// A positive sum may use all 32 bits, a negative one 31.
void value_add(Value& left, std::int64_t addend, Diagnostics& diagnostics) {
    if (addend == 0)
        return;
    const std::int64_t sum = left.number() + addend;
    // Only operands of the same sign can carry the sum further from zero, so only they are
    // checked: 4294967295 + 1 is reported and leaves 0.
    const bool grows = left.negative == (addend < 0);
    if (grows && (sum < -std::numeric_limits<std::int32_t>::max() ||
                  sum > std::numeric_limits<std::uint32_t>::max()))
        diagnostics.report(Message::value_truncated);
    set_number(left, sum);
}

void add(Value& left, const Value& right, Diagnostics& diagnostics) {
    if (!left.is_absolute() && !right.is_absolute())
        diagnostics.report(Message::illegal_operation);
    value_add(left, right.number(), diagnostics);
    if (left.is_absolute() && !right.is_absolute())
        set_base(left, right);
}

void subtract(Value& left, const Value& right, Diagnostics& diagnostics) {
    if (!right.is_absolute() && !count_from_same_base(left, right))
        diagnostics.report(Message::illegal_operation);
    value_add(left, -right.number(), diagnostics);
    // The difference of two addresses of one section is a plain number, so it gets the base of a
    // default Value: offset 0x30 less offset 0x10 leaves 0x20.
    if (!right.is_absolute())
        set_base(left, left.is_absolute() ? right : Value{});
}

void multiply(Value& left, const Value& right) {
    left.bits *= right.bits;
    left.negative = left.bits != 0 && left.negative != right.negative;
}

// Both operands are absolute.
void compute(TokenKind op, Value& left, const Value& right, Diagnostics& diagnostics) {
    if ((op == TokenKind::slash || op == TokenKind::percent) && right.bits == 0)
        return diagnostics.report(Message::divide_by_zero);

    const auto count = static_cast<std::uint16_t>(right.bits);
    switch (op) {
    case TokenKind::star: return multiply(left, right);
    // Division uses the signed 64-bit numbers, so 4294967294 / 2 gives 2147483647 while -2 / 2
    // gives -1, though both dividends have the same bits.
    case TokenKind::slash: return set_number(left, left.number() / right.number());
    case TokenKind::ampersand: return set_bits(left, left.bits & right.bits);
    case TokenKind::bar: return set_bits(left, left.bits | right.bits);
    case TokenKind::caret: return set_bits(left, left.bits ^ right.bits);
    case TokenKind::shift_left:
        return set_bits(left, target::shift_left(left.signed_bits(), count));
    case TokenKind::shift_right:
        return set_bits(left, target::shift_right_arithmetic(left.signed_bits(), count));
    default: left.bits = target::remainder(left.signed_bits(), right.signed_bits());
    }
}

bool holds(TokenKind relation, const Value& left, const Value& right) {
    // One negative number makes the comparison signed, so that -1 < 1 holds; offsets in a section
    // are compared unsigned.
    const bool is_signed = !left.lies_in_a_section() && (left.negative || right.negative);
    const auto order =
        is_signed ? left.signed_bits() <=> right.signed_bits() : left.bits <=> right.bits;
    switch (relation) {
    case TokenKind::less: return std::is_lt(order);
    case TokenKind::greater: return std::is_gt(order);
    case TokenKind::less_equal: return std::is_lteq(order);
    case TokenKind::greater_equal: return std::is_gteq(order);
    case TokenKind::equal: return std::is_eq(order);
    default: return std::is_neq(order);
    }
}

void compare(TokenKind relation, Value& left, const Value& right, Diagnostics& diagnostics) {
    if (!count_from_same_base(left, right))
        diagnostics.report(Message::illegal_operation);
    // The relation is worked out before the base is dropped, because holds asks whether left lies
    // in a section.
    set_bits(left, holds(relation, left, right));
    set_base(left, Value{});
}

} // namespace

void apply_binary(TokenKind op, Value& left, const Value& right, Diagnostics& diagnostics) {
    // This comes before the checks, so an undefined operand marks the result undefined even when
    // the operator is refused.
    left.defined &= right.defined;
    if (left.is_register() || right.is_register())
        diagnostics.report(Message::illegal_operation);
    else if (left.floating || right.floating)
        diagnostics.report(Message::float_not_valid);
    else if (op == TokenKind::plus)
        add(left, right, diagnostics);
    else if (op == TokenKind::minus)
        subtract(left, right, diagnostics);
    else if (binary_precedence(op) == Precedence::relational)
        compare(op, left, right, diagnostics);
    else if (left.is_absolute() && right.is_absolute())
        compute(op, left, right, diagnostics);
    else
        diagnostics.report(Message::illegal_operation);
}

} // namespace kavrin::assembler
