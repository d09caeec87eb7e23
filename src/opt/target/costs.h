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

// Whether the tree is the address of an external that -f makes too dear to load again.
bool is_far_address(const Options& options, const Node* tree);

// The largest constant that an instruction adds to or subtracts from an address register.
inline constexpr std::int32_t max_displacement = 255;

constexpr bool fits_displacement(std::int64_t offset) {
    return -max_displacement <= offset && offset <= max_displacement;
}

} // namespace kavrin::opt
