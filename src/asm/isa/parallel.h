// Two operations in one word, written on two lines:
//
//           MPYF3  *AR0++,*AR1++,R0
//        || ADDF3  R0,R2,R2
//
// The halves may come in either order. Each has a layout that says which operands it takes and
// where they go: registers have 3-bit fields, and indirect operands 8-bit fields.
#pragma once

#include "asm/isa/operands.h"

namespace kavrin::assembler {

enum class HalfLayout : std::uint8_t {
    invalid,
    conversion, // as unary, on the M71 only
    unary,
    commutative,
    ordered, // the register source comes first
    first_store,
    second_store,
    second_load,
    multiply,
    add,
};

class ParallelPair {
public:
    // Takes the `operation` of each half's mnemonic.
    ParallelPair(std::string_view first, std::string_view second, Diagnostics& diagnostics);

    void parse_first_half(OperandParser& operands) { parse_half(first_layout_, operands); }
    void parse_second_half(OperandParser& operands) { parse_half(second_layout_, operands); }

    std::uint32_t word() const { return word_; }

private:
    void parse_half(HalfLayout layout, OperandParser& operands);
    void parse_operation(bool commutative, OperandParser& operands);
    void parse_multiply(OperandParser& operands);
    void parse_add(OperandParser& operands);
    void settle_type(OperandParser& operands);
    void put(const Operand& operand, int shift) { word_ |= operand.bits() << shift; }

    std::uint32_t word_ = 0;
    HalfLayout first_layout_ = HalfLayout::invalid;
    HalfLayout second_layout_ = HalfLayout::invalid;

    // A multiply and an add share two register and two indirect fields; the type says how.
    std::optional<std::uint32_t> multiply_type_;
    std::optional<std::uint32_t> add_type_;
};

} // namespace kavrin::assembler
