// The two sources of a three-operand instruction share the lower half of the word, 8 bits each.
// Format 1 holds registers and indirect operands that step by 1 or by an index register. The M71
// adds format 2, for small immediates and *+ARn(d) with d below 32.
#pragma once

#include "asm/isa/operands.h"

namespace kavrin::assembler {

// The format, the type field and both source fields, in their places in the word.
std::uint32_t encode_three_operand(const Operand& first, const Operand& second, Flags<Trait> traits,
                                   OperandParser& operands);

} // namespace kavrin::assembler
