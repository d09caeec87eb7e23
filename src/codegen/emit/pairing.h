// Parallel pairs. The processor runs two loads, two stores, an operation with a store, or a
// multiply with an addition as one instruction:
//
//         ADDI    *AR0,R1
//     ||  STI     R2,*AR1
//
// Both halves read before either writes, and only R0-R7 and the short indirect forms can be
// encoded. Instructions are marked as candidates when they are selected; the post-pass joins
// neighbours.
#pragma once

#include "codegen/emit/line.h"
#include "codegen/options.h"

#include <optional>
#include <string>

namespace kavrin::codegen {

std::optional<PairCandidate> pair_candidate(Instr instr, bool floating, const OperandDesc& first,
                                            const OperandDesc& second, Register destination);

bool reads_register(const PairCandidate& half, Register reg);

// The text of the one instruction that does what `first` and then `second` do, if there is one.
std::optional<std::string> pair_parallel(const Line& first, const Line& second,
                                         const Options& options);

} // namespace kavrin::codegen
