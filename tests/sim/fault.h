// The simulator is stricter than the processor: whatever correct compiled code never does stops it.
#pragma once

#include <cstdint>
#include <string>

namespace kavrin::sim {

struct Fault {
    std::string reason;
};

// What undefined registers and memory hold, so that a result that depends on them stands out.
// Results must not depend on it either, which a run with another pattern (kvsim -p) shows.
struct Poison {
    static constexpr std::uint64_t usual = 0x5A'5BAD'F00D;

    std::uint64_t pattern = usual; // all 40 bits, for an extended register

    std::uint32_t word() const { return static_cast<std::uint32_t>(pattern); }
    std::uint64_t exponent() const { return pattern & ~std::uint64_t{UINT32_MAX}; }
};

} // namespace kavrin::sim
