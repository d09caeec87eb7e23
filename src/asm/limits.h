// Limits of the assembler that its fuzz target needs as well, to judge when an input asks for long
// work rather than hangs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kavrin::assembler {

// The rounds of a `.loop` without a count.
constexpr std::uint32_t default_loop_count = 1024;

// Macro calls within macro calls; the next one abandons them all.
constexpr std::size_t max_macro_depth = 32;

} // namespace kavrin::assembler
