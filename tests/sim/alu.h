// What each data instruction computes, and what it would do to the status flags.
#pragma once

#include "sim/instruction.h"

#include <cstdint>

namespace kavrin::sim {

// The bits of ST.
namespace status {
constexpr std::uint32_t carry = 1 << 0;
constexpr std::uint32_t overflow = 1 << 1;
constexpr std::uint32_t zero = 1 << 2;
constexpr std::uint32_t negative = 1 << 3;
constexpr std::uint32_t underflow = 1 << 4;
constexpr std::uint32_t latched_overflow = 1 << 5;
constexpr std::uint32_t latched_underflow = 1 << 6;
constexpr std::uint32_t repeat_mode = 1 << 8;
constexpr std::uint32_t interrupts_enabled = 1 << 13;

// What every instruction that sets flags at all sets.
constexpr std::uint32_t result_flags = overflow | zero | negative | underflow;
} // namespace status

struct Outcome {
    std::uint64_t value;
    std::uint32_t flags = 0;
    std::uint32_t affected = 0; // the flags that it sets or clears
};

// Operands are 32 or 40 bits wide, as reads_floating says. SUBI gives b - a.
Outcome compute(Opcode opcode, std::uint64_t a, std::uint64_t b, bool carry, Model model);

struct Verdict {
    bool holds;
    std::uint32_t tested; // the flags that it depends on
};

Verdict judge(int condition, std::uint32_t flags);

} // namespace kavrin::sim
