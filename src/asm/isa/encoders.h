// Turns an instruction and its operands into a word. Most have this layout:
//
//     31        23 22  21 20      16 15                0
//     | operation | mode | register |  source operand  |
#pragma once

#include "asm/isa/operands.h"

namespace kavrin::assembler {

struct InstructionWord {
    std::uint32_t bits = 0;
    Reference reference; // what its low bits refer to
};

constexpr std::uint32_t upper_half(std::uint32_t bits) {
    return bits << 16;
}

InstructionWord encode_instruction(const Mnemonic& mnemonic, OperandParser& operands);

} // namespace kavrin::assembler
