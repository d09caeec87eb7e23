// The instruction set of both models.
#pragma once

#include "common/host/flags.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::assembler {

// Which operands an instruction takes and where they go; encoders.cpp has a function for each.
enum class InstructionClass : std::uint8_t {
    no_operands,
    long_branch,
    trap,
    branch,
    decrement_branch,
    repeat_block,
    repeat_single,
    stack,
    rotate_left,
    rotate_right,
    load_page,
    load_page_immediate,
    nop,
    acknowledge,
    store,
    store_integer,
    store_immediate,
    load,
    load_address,
    load_mantissa,
    load_part,
    load_expansion,
    store_expansion,
    unary,
    reciprocal,
    load_high,
    signal,
    to_integer,
    to_float,
    to_ieee,
    from_ieee,
    binary, // two operands or three
    binary3,
    compare,
    compare3,
};

enum class Trait : std::uint8_t {
    floating = 1,    // its registers and immediates are floating
    delayed = 2,     // displacements count from behind its three slots
    commutative = 4, // its two sources may change places
    m71_only = 8,
};

struct Mnemonic {
    std::string name;
    InstructionClass instruction_class;
    Flags<Trait> traits;
    std::uint16_t opcode;               // the upper half of the word, without operand fields
    std::uint16_t three_operand_opcode; // 0 when it has no such form
    std::string_view operation;         // its name in the table of parallel pairs
};

// Every mnemonic, with the families spelt out.
std::vector<Mnemonic> make_mnemonics();

} // namespace kavrin::assembler
