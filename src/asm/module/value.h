// What an expression or a symbol stands for: 32 bits, and what they count from.
#pragma once

#include <cstdint>

namespace kavrin::assembler {

struct Section;
struct Symbol;

enum class Base : std::uint8_t {
    absolute,
    section,    // an address in `section`
    load_label, // likewise, but it moves with `symbol`, which .label defined
    external,   // an offset from `symbol`, which another module defines
};

enum class RegisterClass : std::uint8_t {
    none,
    extended,     // R0-R7
    extended_m71, // R8-R11
    auxiliary,    // AR0-AR7
    control,
    interrupt_m61,
    interrupt_m71,
    expansion,
};

struct Value {
    std::uint32_t bits = 0;
    bool negative = false; // kept beside the bits, which may mean either -1 or 0FFFFFFFFh
    Base base = Base::absolute;
    bool defined = true;                                // every symbol in it was defined further up
    bool floating = false;                              // `bits` is a floating constant
    RegisterClass register_class = RegisterClass::none; // else `bits` is a register's code
    Symbol* symbol = nullptr;
    const Section* section = nullptr;

    static Value of(std::int64_t number) {
        return {static_cast<std::uint32_t>(number), number < 0};
    }

    std::int64_t number() const { return negative ? -std::int64_t{0 - bits} : bits; }
    std::int32_t signed_bits() const { return static_cast<std::int32_t>(bits); }

    bool is_absolute() const { return base == Base::absolute; }
    bool is_register() const { return register_class != RegisterClass::none; }
    bool lies_in_a_section() const { return base == Base::section || base == Base::load_label; }

    // Whether `width` bits, with the sign kept elsewhere, can hold it.
    bool fits(unsigned width) const {
        const std::int64_t limit = std::int64_t{1} << width;
        return number() >= -limit && number() < limit;
    }
};

} // namespace kavrin::assembler
