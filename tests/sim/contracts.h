// The contracts of calls and interrupts, checked where control comes back. Poisoning cannot show a
// call that breaks them, since optimized callers may rely on what a callee leaves alone, so the
// registers are compared with what they held when the call was made:
//
// - a call keeps SP, FP, AR4-AR7, bits 31-0 of R4, R5 and R8, bits 39-8 of R6 and R7, and DP in
//   the small model;
// - an interrupt function keeps all of every register, ST included, and returns where it came.
//
// A call has come back when control reaches its return address with SP where it was before the
// CALL, after a RETS and after a compiled `BD R1` epilogue alike. Until then the return address
// lies above that SP, so reaching the address with SP below it is a fault, and reaching it with SP
// above it is a recursive call's own business. A call may change the flags, so when it has come
// back they are undefined.
#pragma once

#include "sim/registers.h"

#include <optional>
#include <vector>

namespace kavrin::sim {

struct Convention {
    bool keeps_data_page = true; // false in the big model
};

class Contracts {
public:
    explicit Contracts(Convention convention) : convention_(convention) {}

    // Before the CALL pushes its return address.
    void call(std::uint32_t site, std::uint32_t return_address, const Registers& registers) {
        calls_.push_back({site, return_address, registers});
    }

    // Before the instruction at `pc` runs. Whether a call has come back there. Throws Fault.
    bool arrive(std::uint32_t pc, const Registers& registers) {
        return !calls_.empty() && calls_.back().return_address == pc && come_back(registers);
    }

    // Before the interrupt pushes the address to resume at.
    void interrupt(std::uint32_t resume, const Registers& registers);
    bool is_serving_interrupt() const { return interrupted_.has_value(); }

    // After a RETI has popped the address that it goes to. Returns the flags that were undefined
    // where the interrupt came. Throws Fault.
    std::uint32_t return_from_interrupt(std::uint32_t target, const Registers& registers);

    // When the program stops. Throws Fault.
    void finish() const;

private:
    struct Pending {
        std::uint32_t site; // the CALL, or the instruction that the interrupt came before
        std::uint32_t return_address;
        Registers before;
    };

    bool come_back(const Registers& registers);

    Convention convention_;
    std::vector<Pending> calls_;
    std::optional<Pending> interrupted_;
    std::size_t calls_before_interrupt_ = 0;
};

} // namespace kavrin::sim
