// Instruction words, decoded. The decoder shares nothing with the assembler, so that each checks
// the other.
#pragma once

#include "common/target/registers.h"

#include <array>
#include <cstdint>

namespace kavrin::sim {

using target::Model;

// Registers go by their hardware codes here.
constexpr int register_count = 32;
constexpr int code(target::Register reg) {
    return target::hardware_code(reg);
}
constexpr bool is_extended(int reg) {
    return reg <= code(target::Register::R7) || reg >= code(target::Register::R8);
}

// clang-format off
enum class Opcode : std::uint8_t {
    // d = f(a, b)
    ABSF, ABSI, ADDC, ADDF, ADDI, AND, ANDN, ASH, CMPF, CMPI, FIX, FLOAT, LDA, LDF, LDI, LSH, MPYF,
    MPYI, MPYSHI, MPYUHI, NEGF, NEGI, NOP, NOT, OR, RND, STF, STI, SUBB, SUBC, SUBF, SUBI, SUBRF,
    SUBRI, TSTB, XOR,
    LDFcc, LDIcc,
    LB, LBU, LH, LHU, // b is the position of the lowest bit
    // The stack, and calls on the test bench.
    POP, POPF, PUSH, PUSHF, TRAP,
    // Control; a is the target.
    BR, BRAF, BRAT, CALL, DB, IDLE, LAJ, RETI, RETS, RPTB, RPTS,
};
// clang-format on

constexpr bool is_stack_or_trap(Opcode opcode) {
    return opcode >= Opcode::POP && opcode <= Opcode::TRAP;
}
constexpr bool is_control(Opcode opcode) {
    return opcode >= Opcode::BR;
}

struct Operand {
    enum class Kind : std::uint8_t { none, reg, immediate, direct, indirect };
    enum class Update : std::uint8_t { none, before, after };

    bool is_memory() const { return kind == Kind::direct || kind == Kind::indirect; }

    Kind kind = Kind::none;
    std::uint8_t reg = 0;   // also the address register of an indirect operand
    std::uint8_t index = 0; // the register that holds its displacement; 0 for none
    bool subtracts = false;
    Update update = Update::none;
    std::uint64_t value = 0; // an immediate, a displacement or an offset in the data page
};

struct Operation {
    Opcode opcode = Opcode::NOP;
    Operand a;
    Operand b;
    Operand d;
};

struct Instruction {
    std::array<Operation, 2> halves; // of a pair, the one that writes last comes second
    bool is_pair = false;
    bool is_delayed = false;
    bool spoils_flags = false;
    std::uint8_t condition = 0;
};

// Whether a and b are read, and d is written, as floating values.
bool reads_floating(Opcode opcode);
bool writes_floating(Opcode opcode);

// Branch targets come out absolute. Throws Fault.
Instruction decode(std::uint32_t word, std::uint32_t address, Model model);

} // namespace kavrin::sim
