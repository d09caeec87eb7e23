/*
 * Computes the result and flags of an arithmetic or logical instruction, and decides whether a
 * condition holds for given flags. compute sends the operands to the floating or the integer
 * switch, whose cases mostly end in a few helpers that derive the flags from the result. An
 * Outcome carries the value, the flags and a mask of affected flags; shifts and sums add the carry
 * to that mask. No state is kept here, so the caller passes in the carry and the flags.
 */
#include "sim/alu.h"

#include "common/target/arithmetic.h"
#include "sim/floating.h"

#include <algorithm>

namespace kavrin::sim {
namespace {

using namespace status;
using enum Opcode;

constexpr std::uint32_t when(bool condition, std::uint32_t flag) {
    return condition ? flag : 0;
}

Outcome logical(std::uint32_t value) {
    return {value, when(value == 0, zero) | when(target::wrap(value) < 0, negative), result_flags};
}

Outcome narrowed(std::int64_t exact) {
    // Overflow means that the exact value does not fit in 32 bits. ABSI of -2147483648 is exactly
    // 2147483648, which wraps back to -2147483648 and sets overflow.
    Outcome outcome = logical(static_cast<std::uint32_t>(exact));
    outcome.flags |= when(exact != target::wrap(exact), overflow);
    return outcome;
}

// b + sign * (a + carry). N is the sign of the exact result, which makes every comparison right.
Outcome summed(std::int32_t b, int sign, std::int32_t a, bool carry_in) {
    const auto as_unsigned = [](std::int32_t x) {
        return std::int64_t{static_cast<std::uint32_t>(x)};
    };
    // Done in 64 bits, so that nothing is lost before the flags are known. Comparing b =
    // -2147483648 with a = 1 gives -2147483649: the wrapped value is positive, but negative is set
    // and "less than" holds.
    const std::int64_t exact = b + sign * (std::int64_t{a} + carry_in);
    const std::int64_t exact_unsigned = as_unsigned(b) + sign * (as_unsigned(a) + carry_in);
    Outcome outcome = narrowed(exact);
    // Carry stands for a borrow as well: 3 - 5 is -2, whose upper half is not zero. Zero still
    // follows the wrapped value.
    outcome.flags = (outcome.flags & ~negative) | when(exact < 0, negative) |
                    when(exact_unsigned >> 32 != 0, carry);
    outcome.affected |= carry;
    return outcome;
}

Outcome shifted(std::int32_t value, std::int32_t count_field, bool is_arithmetic) {
    // Only the low seven bits count, as a signed number from -64 to 63; 127 means -1, a shift to
    // the right by one.
    const int count = target::sign_extend(count_field, 7);
    const auto shift = [&](int distance) {
        if (count > 0)
            return target::shift_left(value, distance);
        return is_arithmetic ? target::shift_right_arithmetic(value, distance)
                             : target::shift_right_logical(value, distance);
    };
    const int distance = std::abs(count);
    Outcome outcome = logical(shift(distance));
    // Carry is the last bit shifted out, found by shifting one place less and looking at the edge.
    // The value 5 with count -1 gives 2, and bit 0 of the unshifted 5 sets the carry. A count of 0
    // moves no bit out and leaves the carry clear.
    if (count != 0)
        outcome.flags |= when(count > 0 ? shift(distance - 1) < 0 : shift(distance - 1) & 1, carry);
    outcome.affected |= carry;
    return outcome;
}

Outcome floating(FloatResult result) {
    const int sign = sign_of(result.bits);
    return {result.bits,
            when(sign < 0, negative) | when(sign == 0, zero) | when(result.overflow, overflow) |
                when(result.underflow, underflow),
            result_flags};
}

Outcome fixed(Extended value) {
    // A value without a 32-bit integer saturates by its sign instead of wrapping, with overflow
    // set.
    if (const std::optional<std::int32_t> integer = to_integer(value))
        return narrowed(*integer);
    Outcome outcome = logical(sign_of(value) < 0 ? INT32_MIN : INT32_MAX);
    outcome.flags |= overflow;
    return outcome;
}

// b is the left operand: with a = 2 and b = 5, SUBF gives 3 and SUBRF gives -3.
Outcome compute_floating(Opcode opcode, Extended a, Extended b) {
    switch (opcode) {
    case ABSF: return floating(magnitude(a));
    case ADDF: return floating(add(b, a));
    case CMPF: return floating({from_integer(compare(b, a))});
    case FIX: return fixed(a);
    case LDF:
    case POPF: return floating({a});
    case MPYF: return floating(multiply(b, a));
    case NEGF: return floating(negate(a));
    case RND: return floating(round_to_single(a));
    case SUBF: return floating(subtract(b, a));
    case SUBRF: return floating(subtract(a, b));
    default: return {a};
    }
}

Outcome compute_integer(Opcode opcode, std::int32_t a, std::int32_t b, bool carry_in, Model model) {
    const std::uint32_t ua = a;
    const std::uint32_t ub = b;
    // On the m61, MPYI sees just the low 24 bits of each operand, sign-extended, so 0x800000
    // counts as -8388608.
    const int multiplier_bits = model == Model::m61 ? 24 : 32;
    switch (opcode) {
    case ABSI: return narrowed(std::abs(std::int64_t{a}));
    case ADDC: return summed(b, 1, a, carry_in);
    case ADDI: return summed(b, 1, a, false);
    case AND:
    case TSTB: return logical(b & a);
    case ANDN: return logical(b & ~a);
    case ASH: return shifted(b, a, true);
    case CMPI:
    case SUBI: return summed(b, -1, a, false);
    case FLOAT: return floating({from_integer(a)});
    // a is the word and b the bit position of the part wanted, from 0 to 31. With a = 0xF200 and b
    // = 8, LB gives -14 and LBU 242.
    case LB: return logical(target::sign_extend(a >> b, 8));
    case LBU: return logical(a >> b & 0xFF);
    case LDI:
    case POP: return logical(a);
    case LH: return logical(target::sign_extend(a >> b, 16));
    case LHU: return logical(a >> b & 0xFFFF);
    case LSH: return shifted(b, a, false);
    case MPYI:
        return narrowed(std::int64_t{target::sign_extend(a, multiplier_bits)} *
                        target::sign_extend(b, multiplier_bits));
    // The upper half of the 64-bit product. With both operands all ones, the signed form gives 0
    // and the unsigned one 0xFFFFFFFE.
    case MPYSHI: return logical(std::int64_t{a} * b >> 32);
    case MPYUHI: return logical(std::uint64_t{ua} * ub >> 32);
    case NEGI: return summed(0, -1, a, false);
    case NOT: return logical(~a);
    case OR: return logical(b | a);
    case SUBB: return summed(b, -1, a, carry_in);
    // One step of a long division: subtract if possible, shift left and put the quotient bit in at
    // the bottom. With ua = 5, a ub of 7 gives 5 and a ub of 3 gives 6.
    case SUBC: return {ub >= ua ? 2 * (ub - ua) + 1 : 2 * ub};
    case SUBRI: return summed(a, -1, b, false);
    case XOR: return logical(b ^ a);
    default: return {ua};
    }
}

} // namespace

Outcome compute(Opcode opcode, std::uint64_t a, std::uint64_t b, bool carry, Model model) {
    // What is read decides, not what is produced: FIX is in the floating switch and FLOAT in the
    // integer one.
    if (reads_floating(opcode))
        return compute_floating(opcode, a, b);
    return compute_integer(opcode, static_cast<std::int32_t>(a), static_cast<std::int32_t>(b),
                           carry, model);
}

Verdict judge(int condition, std::uint32_t flags) {
    // Each condition asks that some of these flags be set, or that none be.
    struct Condition {
        std::uint32_t tested;
        bool wants_any;
    };
    static constexpr Condition conditions[] = {
        {0, false},                 // U
        {carry, true},              // LO
        {carry | zero, true},       // LS
        {carry | zero, false},      // HI
        {carry, false},             // HS
        {zero, true},               // EQ
        {zero, false},              // NE
        {negative, true},           // LT
        {negative | zero, true},    // LE
        {negative | zero, false},   // GT
        {negative, false},          // GE
        {},                         // not assigned
        {overflow, false},          // NV
        {overflow, true},           // V
        {underflow, false},         // NUF
        {underflow, true},          // UF
        {latched_overflow, false},  // NLV
        {latched_overflow, true},   // LV
        {latched_underflow, false}, // NLUF
        {latched_underflow, true},  // LUF
        {zero | underflow, true},   // ZUF
    };
    // The condition is the index into the table, so the order of its rows matters and the value
    // must lie from 0 to 20.
    const Condition& asked = conditions[condition];
    // U tests no flag and wants none, so it holds whatever the flags are. The tested mask goes
    // back with the answer.
    return {((flags & asked.tested) != 0) == asked.wants_any, asked.tested};
}

} // namespace kavrin::sim
