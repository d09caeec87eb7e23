// A set of the one-bit enumerators of an `enum class`.
//
//     enum class Access { read = 1, write = 2 };
//     Flags<Access> access{Access::read, Access::write};
//     if (access.has(Access::write)) ...
#pragma once

#include <initializer_list>
#include <type_traits>

namespace kavrin {

template <class Enum>
class Flags {
public:
    using Bits = std::make_unsigned_t<std::underlying_type_t<Enum>>;

    constexpr Flags() = default;
    constexpr Flags(Enum flag) : bits_(static_cast<Bits>(flag)) {}
    constexpr Flags(std::initializer_list<Enum> flags) {
        for (const Enum flag : flags)
            set(flag);
    }

    static constexpr Flags from_bits(Bits bits) { return static_cast<Enum>(bits); }
    constexpr Bits bits() const { return bits_; }

    // Whether any of `flags` is set.
    constexpr bool has(Flags flags) const { return (bits_ & flags.bits_) != 0; }
    constexpr bool has_all(Flags flags) const { return (bits_ & flags.bits_) == flags.bits_; }
    constexpr bool empty() const { return bits_ == 0; }

    constexpr void set(Flags flags, bool on = true) { *this = on ? *this | flags : without(flags); }
    constexpr void clear(Flags flags) { set(flags, false); }
    constexpr Flags without(Flags flags) const { return from_bits(bits_ & ~flags.bits_); }

    friend constexpr Flags operator|(Flags a, Flags b) { return from_bits(a.bits_ | b.bits_); }
    friend constexpr Flags operator&(Flags a, Flags b) { return from_bits(a.bits_ & b.bits_); }
    friend constexpr bool operator==(Flags, Flags) = default;

private:
    Bits bits_ = 0;
};

} // namespace kavrin
