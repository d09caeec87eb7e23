// The simulator is stricter than the processor: whatever correct compiled code never does stops it.
#pragma once

#include <cstdint>
#include <string>

namespace kavrin::sim {

struct Fault {
    std::string reason;
};

// What undefined registers and memory hold, so that a result that depends on them stands out.
constexpr std::uint32_t poison_word = 0x5BADF00D;
constexpr std::uint64_t poison_exponent = std::uint64_t{0x5A} << 32;
constexpr std::uint64_t poison_register = poison_exponent | poison_word;

} // namespace kavrin::sim
