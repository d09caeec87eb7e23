/*
 * Holds the unfinished calls as a stack of register copies and compares the registers with the
 * newest copy once control returns. come_back() decides whether an arrival ends that call, and
 * throws a Fault naming the first register found changed. An interrupt has a copy of its own
 * beside the stack, together with the depth of the stack when it came, so return_from_interrupt()
 * can tell the handler's calls from the program's. finish() refuses a program that stops with a
 * call still on the stack.
 */
#include "sim/contracts.h"

#include "common/host/format.h"

#include <algorithm>

namespace kavrin::sim {
namespace {

using enum target::Register;

struct Preserved {
    target::Register reg;
    std::uint64_t bits;
};

constexpr std::uint64_t all_bits = 0xFF'FFFF'FFFF;
constexpr std::uint64_t integer_bits = 0xFFFF'FFFF;     // kept by PUSH and POP
constexpr std::uint64_t floating_bits = 0xFF'FFFF'FF00; // kept by PUSHF and POPF

constexpr Preserved preserved_by_calls[] = {
    {R4, integer_bits},  {R5, integer_bits},  {R8, integer_bits},  {R6, floating_bits},
    {R7, floating_bits}, {AR3, integer_bits}, {AR4, integer_bits}, {AR5, integer_bits},
    {AR6, integer_bits}, {AR7, integer_bits}, {SP, integer_bits},
};

// The code must be one that register_table lists, since the row found is used at once.
std::string_view name_of(int hardware_code) {
    return std::ranges::find(target::register_table, hardware_code,
                             &target::RegisterInfo::hardware_code)
        ->name;
}

void compare(const Registers& before, const Registers& after, int reg, std::uint64_t bits,
             std::string_view when) {
    const std::uint64_t was = before.extended(reg) & bits;
    const std::uint64_t is = after.extended(reg) & bits;
    // Ten hexadecimal digits show 40 bits, eight show 32.
    const int digits = is_extended(reg) ? 10 : 8;
    if (was != is)
        throw Fault{
            format("%s is %0*x %s, but was %0*x", name_of(reg), digits, is, when, digits, was)};
}

} // namespace

bool Contracts::come_back(const Registers& registers) {
    const Pending& call = calls_.back();
    const std::uint32_t sp = registers.get(SP);
    const std::uint32_t sp_at_call = call.before.get(SP);
    if (sp > sp_at_call)
        return false;
    if (sp < sp_at_call)
        throw Fault{format("SP is %u below where it was before the call at %08x", sp_at_call - sp,
                           call.site)};
    const std::string when = format("after the call at %08x", call.site);
    for (const Preserved& preserved : preserved_by_calls)
        compare(call.before, registers, code(preserved.reg), preserved.bits, when);
    if (convention_.keeps_data_page)
        compare(call.before, registers, code(DP), integer_bits, when);
    calls_.pop_back();
    return true;
}

void Contracts::interrupt(std::uint32_t resume, const Registers& registers) {
    interrupted_ = {resume, resume, registers};
    // A deeper stack than this at RETI means that a call made by the handler is still pending.
    calls_before_interrupt_ = calls_.size();
}

std::uint32_t Contracts::return_from_interrupt(std::uint32_t target, const Registers& registers) {
    if (calls_.size() > calls_before_interrupt_)
        throw Fault{format("RETI before the call at %08x has come back", calls_.back().site)};
    if (target != interrupted_->return_address)
        throw Fault{format("RETI goes to %08x, but the interrupt came at %08x", target,
                           interrupted_->return_address)};
    for (int reg = 0; reg < register_count; ++reg)
        compare(interrupted_->before, registers, reg, all_bits, "after RETI");
    // Copied out first, because reset() destroys the saved registers.
    const std::uint32_t undefined_flags = interrupted_->before.undefined_flags;
    interrupted_.reset();
    return undefined_flags;
}

void Contracts::finish() const {
    if (!calls_.empty())
        throw Fault{
            format("the call at %08x has not come back with SP where it was", calls_.back().site)};
}

} // namespace kavrin::sim
