// A set of registers. Its bits are those of the optimizer's live masks: bit n is register n.
#pragma once

#include "codegen/machine.h"

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace kavrin::codegen {

class RegisterSet {
public:
    // Goes through the members in the order of their numbers.
    struct Iterator {
        std::uint32_t remaining;

        constexpr Register operator*() const {
            return static_cast<Register>(std::countr_zero(remaining));
        }
        constexpr void operator++() { remaining &= remaining - 1; }
        constexpr bool operator==(const Iterator&) const = default;
    };

    constexpr RegisterSet() = default;
    constexpr RegisterSet(Register reg) : bits_(1U << number_of(reg)) {}
    constexpr RegisterSet(std::initializer_list<Register> members) {
        for (const Register reg : members)
            *this |= reg;
    }

    static constexpr RegisterSet from_bits(std::uint32_t bits) {
        RegisterSet set;
        set.bits_ = bits & target::low_mask(target::register_count);
        return set;
    }

    constexpr bool has(Register reg) const { return intersects(reg); }
    constexpr bool intersects(RegisterSet other) const { return (bits_ & other.bits_) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr int size() const { return std::popcount(bits_); }

    constexpr Register first() const { return *begin(); }
    constexpr Register last() const { return static_cast<Register>(std::bit_width(bits_) - 1); }
    constexpr Iterator begin() const { return {bits_}; }
    constexpr Iterator end() const { return {0}; }

    constexpr RegisterSet operator|(RegisterSet other) const {
        return from_bits(bits_ | other.bits_);
    }
    constexpr RegisterSet operator&(RegisterSet other) const {
        return from_bits(bits_ & other.bits_);
    }
    constexpr RegisterSet operator-(RegisterSet other) const {
        return from_bits(bits_ & ~other.bits_);
    }
    constexpr RegisterSet& operator|=(RegisterSet other) { return *this = *this | other; }
    constexpr RegisterSet& operator-=(RegisterSet other) { return *this = *this - other; }
    constexpr bool operator==(const RegisterSet&) const = default;

private:
    std::uint32_t bits_ = 0;
};

} // namespace kavrin::codegen
