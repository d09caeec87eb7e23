// The register file, with the status flags and what is known about them.
#pragma once

#include "sim/alu.h"
#include "sim/fault.h"

#include <array>

namespace kavrin::sim {

// Keeps every register as 64 bits with two views of it: the whole value, and the low 32 bits that
// integer code uses. The status flags live in ST like any other register, while undefined_flags
// records beside them which flags hold no meaningful value, so that holds can refuse a condition
// that depends on one.
class Registers {
public:
    using Name = target::Register;

    explicit Registers(Poison pattern) : poison_(pattern) {
        for (int reg = 0; reg < register_count; ++reg)
            poison(reg);
        set(Name::ST, 0);
    }

    std::uint64_t extended(int reg) const { return values_[reg]; }
    void set_extended(int reg, std::uint64_t value) { values_[reg] = value; }

    // An integer result leaves the exponent of an extended register alone.
    std::uint32_t get(int reg) const { return static_cast<std::uint32_t>(values_[reg]); }
    void set(int reg, std::uint32_t value) {
        // The upper half survives: writing 5 over 0x0000000700000001 leaves 0x0000000700000005.
        values_[reg] = (values_[reg] & ~std::uint64_t{UINT32_MAX}) | value;
        // Writing ST as a whole gives every flag a known value.
        if (reg == code(Name::ST))
            undefined_flags = 0;
    }

    std::uint32_t get(Name reg) const { return get(code(reg)); }
    void set(Name reg, std::uint32_t value) { set(code(reg), value); }

    void poison(int reg) { values_[reg] = is_extended(reg) ? poison_.pattern : poison_.word(); }
    const Poison& poison() const { return poison_; }

    bool flag(std::uint32_t bit) const { return (get(Name::ST) & bit) != 0; }
    void set_flag(std::uint32_t bit, bool on) { set_flags({0, on ? bit : 0, bit}); }

    void set_flags(const Outcome& outcome) {
        std::uint64_t& flags = values_[code(Name::ST)];
        flags = (flags & ~outcome.affected) | (outcome.flags & outcome.affected);
        // A later result that affects only the plain flag can clear it, but the latch stays set.
        if (outcome.flags & status::overflow)
            flags |= status::latched_overflow;
        if (outcome.flags & status::underflow)
            flags |= status::latched_underflow;
        undefined_flags &= ~outcome.affected;
    }

    bool holds(int condition) const {
        const Verdict verdict = judge(condition, get(Name::ST));
        // Throws even if the condition would come out false, since that answer rests on a
        // meaningless bit.
        if (verdict.tested & undefined_flags)
            throw Fault{"condition on an undefined flag"};
        return verdict.holds;
    }

    std::uint32_t undefined_flags = 0;

private:
    Poison poison_;
    std::array<std::uint64_t, register_count> values_{};
};

} // namespace kavrin::sim
