// Instruction statements. Pass 1 only counts their words, and notes where a || line shares the
// word of the line before it. Pass 2 holds such a first half back until it has read the second.
#pragma once

#include "asm/pass.h"

namespace kavrin::assembler {

void process_instruction(Pass& pass, const Mnemonic& mnemonic);

} // namespace kavrin::assembler
