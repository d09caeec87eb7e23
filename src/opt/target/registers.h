// Sets of the target's registers, and the groups that the calling convention makes of them.
#pragma once

#include "common/target/registers.h"

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace kavrin::opt {

using target::Register;

class RegisterSet {
public:
    constexpr RegisterSet() = default;
    constexpr RegisterSet(std::initializer_list<Register> registers) {
        for (const Register reg : registers)
            add(reg);
    }

    // Bit n stands for the register with the compiler's number n.
    constexpr std::uint32_t mask() const { return mask_; }
    constexpr int size() const { return std::popcount(mask_); }
    constexpr bool empty() const { return mask_ == 0; }
    constexpr bool contains(Register reg) const { return (mask_ & bit_of(reg)) != 0; }
    constexpr bool intersects(RegisterSet other) const { return (mask_ & other.mask_) != 0; }

    constexpr void add(Register reg) { mask_ |= bit_of(reg); }
    constexpr void remove(Register reg) { mask_ &= ~bit_of(reg); }

    constexpr void operator|=(RegisterSet other) { mask_ |= other.mask_; }
    constexpr void operator-=(RegisterSet other) { mask_ &= ~other.mask_; }
    // Union that tells whether the set grew.
    constexpr bool merge(RegisterSet other) {
        const bool grows = (other.mask_ & ~mask_) != 0;
        mask_ |= other.mask_;
        return grows;
    }
    friend constexpr RegisterSet operator|(RegisterSet a, RegisterSet b) { return a |= b, a; }
    friend constexpr RegisterSet operator-(RegisterSet a, RegisterSet b) { return a -= b, a; }
    friend constexpr RegisterSet operator&(RegisterSet a, RegisterSet b) { return a - (a - b); }
    friend constexpr bool operator==(RegisterSet, RegisterSet) = default;

    // A set is its own iterator, over the members that are left.
    constexpr RegisterSet begin() const { return *this; }
    constexpr RegisterSet end() const { return {}; }
    constexpr Register operator*() const { return static_cast<Register>(std::countr_zero(mask_)); }
    constexpr void operator++() { mask_ &= mask_ - 1; }

private:
    static constexpr std::uint32_t bit_of(Register reg) { return 1U << number_of(reg); }

    std::uint32_t mask_ = 0;
};

// Those that a repeat block occupies.
inline constexpr RegisterSet repeat_registers{Register::RC, Register::RS, Register::RE};

// Of the registers that variables may get, those that a call may change ("save on call") ...
inline constexpr RegisterSet soc_mask =
    repeat_registers | RegisterSet{Register::R2, Register::R3, Register::AR2, Register::IR1,
                                   Register::BK, Register::R9, Register::R10, Register::R11};

// ... and those that it preserves ("save on entry").
inline constexpr RegisterSet soe_mask{Register::R4,  Register::R5,  Register::R6,
                                      Register::R7,  Register::R8,  Register::AR4,
                                      Register::AR5, Register::AR6, Register::AR7};

} // namespace kavrin::opt
