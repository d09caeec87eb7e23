// What code costs on the target, for the phases that would copy it or keep it in a temporary.
#pragma once

#include "opt/ir/function.h"

#include <cstdint>

namespace kavrin::opt {

// Whether an instruction can take the constant as an immediate operand.
bool is_small_constant(const Node* node);

// Whether a RETURN or IF is cheap enough to be copied into the blocks that jump to it.
bool is_simple_exit(const Node* tree);

// How many copies of a loop's body to make; `body` includes the final IF.
int loop_unrolling_factor(Trace& trace, const StmtList& body, std::int32_t count);

} // namespace kavrin::opt
