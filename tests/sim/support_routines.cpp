/*
 * Carries out the multiplication, division and assertion traps directly on the register file.
 * serve_trap takes its operands from R0 and R1, leaves the result in R0 with the flags of a load,
 * then poisons other registers and marks flags undefined. The faults thrown here come before any
 * register is changed.
 */
#include "sim/support_routines.h"

#include "common/target/arithmetic.h"
#include "sim/floating.h"

namespace kavrin::sim {
namespace {

using enum target::Register;

// In the order of their trap numbers.
enum class Routine { MPY_I, MPY_K, DIV_I, MOD_I, DIV_U, MOD_U, DIV_F, INV_F, abort_msg };
// Indexed by trap number; abort_msg has no entry because its trap always throws.
constexpr std::array routine_cycles{16, 12, 50, 50, 50, 50, 40, 35};

void return_integer(Registers& registers, std::uint32_t value, Model model) {
    registers.set_extended(code(R0), registers.poison().exponent() | value);
    registers.set_flags(compute(Opcode::LDI, value, 0, false, model));
}

void return_floating(Registers& registers, Extended value, Model model) {
    registers.set_extended(code(R0), value);
    registers.set_flags(compute(Opcode::LDF, value, 0, false, model));
}

std::uint32_t integer_division(Routine routine, std::uint32_t a, std::uint32_t b) {
    if (b == 0)
        throw Fault{"integer division by zero"};
    // The same bits divide differently: 0xFFFFFFF9 by 2 starts from -7 in DIV_I, but from
    // 4294967289 in DIV_U, which gives 2147483644.
    switch (routine) {
    case Routine::DIV_I: return target::divide(target::wrap(a), target::wrap(b));
    case Routine::MOD_I: return target::remainder(target::wrap(a), target::wrap(b));
    case Routine::DIV_U: return a / b;
    default: return a % b;
    }
}

} // namespace

int serve_trap(std::uint32_t number, Registers& registers, Model model, bool is_repeating) {
    const auto routine = static_cast<Routine>(number);
    const std::uint32_t a = registers.get(R0);
    const std::uint32_t b = registers.get(R1);
    const Extended x = registers.extended(code(R0));
    switch (routine) {
    case Routine::MPY_K:
        // Only the factor in R1 is limited, to -32768 through 32767; 40000 there faults even if
        // the product would fit.
        if (!target::fits_signed(target::wrap(b), 16))
            throw Fault{"MPY_K61 with a factor beyond 16 bits"};
        [[fallthrough]];
    case Routine::MPY_I: return_integer(registers, a * b, model); break;
    case Routine::DIV_I:
    case Routine::MOD_I:
    case Routine::DIV_U:
    case Routine::MOD_U:
        // Integer division poisons RC, RS and RE below, so it cannot run while a repeat is under
        // way.
        if (is_repeating)
            throw Fault{"integer division inside a repeat block"};
        return_integer(registers, integer_division(routine, a, b), model);
        for (const target::Register reg : {RC, RS, RE})
            registers.poison(code(reg));
        break;
    case Routine::DIV_F:
        return_floating(registers, divide(x, registers.extended(code(R1))).bits, model);
        registers.poison(code(R10));
        break;
    case Routine::INV_F: return_floating(registers, divide(from_integer(1), x).bits, model); break;
    case Routine::abort_msg: throw Fault{"assertion failed"};
    default: throw Fault{"unknown trap"};
    }
    for (const target::Register reg : {R1, AR0, AR1})
        registers.poison(code(reg));
    // Must come after the result is stored, because set_flags removes these marks for the flags it
    // affects.
    registers.undefined_flags = status::carry | status::overflow | status::underflow;
    return routine_cycles[number];
}

} // namespace kavrin::sim
