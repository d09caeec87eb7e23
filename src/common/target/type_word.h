// A C type in one word, as intermediate files and object files carry it: the basic type in bits
// 0-3, then two bits for each derivation, the outermost first.
//
//     int *a[3]  =  array of pointer to int  =  01 11 0100  =  0x74
#pragma once

#include "common/host/flags.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kavrin {

enum class BasicType : std::uint8_t {
    T_VOID,
    T_SCHAR, // only inside the front end; files carry it as T_CHAR
    T_CHAR,
    T_SHORT,
    T_INT,
    T_LONG,
    T_FLOAT,
    T_DOUBLE,
    T_STRUCT,
    T_UNION,
    T_ENUM,
    T_LDOUBLE,
    T_UCHAR,
    T_USHORT,
    T_UINT,
    T_ULONG,
};

constexpr std::string_view name_of(BasicType type) {
    constexpr std::array<std::string_view, 16> names{
        "void",          "signed char",    "char",     "short",        "int",  "long",
        "float",         "double",         "struct",   "union",        "enum", "long double",
        "unsigned char", "unsigned short", "unsigned", "unsigned long"};
    return names[static_cast<std::size_t>(type)];
}

enum class Derivation : std::uint8_t { DT_NON, DT_PTR, DT_FCN, DT_ARY };

class TypeWord {
public:
    static constexpr int max_derivations = 12;

    constexpr TypeWord() = default;
    constexpr TypeWord(BasicType basic) : bits_(static_cast<std::uint32_t>(basic)) {}
    constexpr explicit TypeWord(std::uint32_t bits) : bits_(bits) {}

    constexpr std::uint32_t bits() const { return bits_; }
    constexpr BasicType basic() const { return static_cast<BasicType>(bits_ & basic_mask); }

    // Level 0 is the outermost.
    constexpr Derivation derivation(int level = 0) const {
        return static_cast<Derivation>(std::uint64_t{bits_} >> (basic_bits + 2 * level) & 3);
    }

    constexpr int derivation_count() const {
        int count = 0;
        while (derivation(count) != Derivation::DT_NON)
            ++count;
        return count;
    }

    // Pointer to, function returning, or array of this type.
    constexpr TypeWord derived(Derivation outer) const {
        return TypeWord((bits_ & ~basic_mask) << 2 |
                        static_cast<std::uint32_t>(outer) << basic_bits | (bits_ & basic_mask));
    }
    constexpr TypeWord pointer_to() const { return derived(Derivation::DT_PTR); }

    // The type without its outermost derivation.
    constexpr TypeWord inner() const {
        return TypeWord((bits_ >> 2 & ~basic_mask) | (bits_ & basic_mask));
    }

    constexpr TypeWord with_basic(BasicType basic) const {
        return TypeWord((bits_ & ~basic_mask) | static_cast<std::uint32_t>(basic));
    }

    // What a tree node carries of it in a file: the two outermost derivations.
    constexpr TypeWord node_part() const { return TypeWord(bits_ & 0xFF); }

    constexpr bool is_derived() const { return bits_ > basic_mask; }
    constexpr bool is_pointer() const { return derivation() == Derivation::DT_PTR; }
    constexpr bool is_function() const { return derivation() == Derivation::DT_FCN; }
    constexpr bool is_array() const { return derivation() == Derivation::DT_ARY; }

    // These ask about the whole type: a pointer to unsigned is neither unsigned nor integral.
    constexpr bool is_void() const { return *this == BasicType::T_VOID; }
    constexpr bool is_unsigned() const { return !is_derived() && basic() >= BasicType::T_UCHAR; }
    constexpr bool is_floating() const {
        using enum BasicType;
        return *this == T_FLOAT || *this == T_DOUBLE || *this == T_LDOUBLE;
    }
    constexpr bool is_struct_or_union() const {
        return *this == BasicType::T_STRUCT || *this == BasicType::T_UNION;
    }
    constexpr bool is_integral() const {
        return !is_derived() && !is_void() && !is_floating() && !is_struct_or_union();
    }

    // Whether the basic type, under any derivations, is a structure, union or enumeration.
    constexpr bool has_tag() const {
        return basic() >= BasicType::T_STRUCT && basic() <= BasicType::T_ENUM;
    }

    friend constexpr bool operator==(TypeWord, TypeWord) = default;

private:
    static constexpr int basic_bits = 4;
    static constexpr std::uint32_t basic_mask = 0xF;

    std::uint32_t bits_ = 0;
};

enum class Qualifier : std::uint8_t { is_const = 1, is_volatile = 2 };
using Qualifiers = Flags<Qualifier>;

// The qualifiers of every level of a type, laid out like its type word.
class QualifierWord {
public:
    constexpr QualifierWord() = default;
    constexpr explicit QualifierWord(std::uint32_t bits) : fields_(bits) {}

    constexpr std::uint32_t bits() const { return fields_.bits(); }

    constexpr Qualifiers of_basic() const { return from_field(fields_.basic()); }
    constexpr Qualifiers of_derivation(int level) const {
        return from_field(fields_.derivation(level));
    }
    constexpr Qualifiers outermost(TypeWord type) const {
        return type.is_derived() ? of_derivation(0) : of_basic();
    }

    constexpr QualifierWord with_outermost(TypeWord type, Qualifiers qualifiers) const {
        if (type.is_derived())
            return inner().derived(qualifiers);
        return QualifierWord(fields_.with_basic(static_cast<BasicType>(qualifiers.bits())).bits());
    }

    // These keep step with TypeWord::derived and TypeWord::inner.
    constexpr QualifierWord derived(Qualifiers outer = {}) const {
        return QualifierWord(fields_.derived(static_cast<Derivation>(outer.bits())).bits());
    }
    constexpr QualifierWord inner() const { return QualifierWord(fields_.inner().bits()); }

    friend constexpr bool operator==(QualifierWord, QualifierWord) = default;

private:
    static constexpr Qualifiers from_field(auto field) {
        return Qualifiers::from_bits(static_cast<std::uint8_t>(field));
    }

    TypeWord fields_;
};

} // namespace kavrin
