// Types as the optimizer sees them. Every scalar of the target is one word, so once map_type has
// been applied there are only int, unsigned, enum, float and pointers to tell apart.
#pragma once

#include "common/target/arithmetic.h"
#include "common/target/storage_class.h"
#include "common/target/type_word.h"

namespace kavrin::opt {

using Type = TypeWord;
using target::word_bits;

inline constexpr Type void_type = BasicType::T_VOID;
inline constexpr Type int_type = BasicType::T_INT;
inline constexpr Type unsigned_type = BasicType::T_UINT;
inline constexpr Type enum_type = BasicType::T_ENUM;
inline constexpr Type float_type = BasicType::T_FLOAT;
inline constexpr Type struct_type = BasicType::T_STRUCT;

constexpr bool is_arith_type(Type type) {
    return type.is_integral() || type.is_floating();
}

// What fits a register.
constexpr bool is_scalar(Type type) {
    return type.is_pointer() || is_arith_type(type);
}

// Replaces the basic type by the one that stands for all that behave alike.
constexpr Type map_type(Type type) {
    using enum BasicType;
    switch (type.basic()) {
    case T_SCHAR:
    case T_CHAR:
    case T_SHORT:
    case T_LONG: return type.with_basic(T_INT);
    case T_UCHAR:
    case T_USHORT:
    case T_ULONG: return type.with_basic(T_UINT);
    case T_DOUBLE:
    case T_LDOUBLE: return type.with_basic(T_FLOAT);
    default: return type;
    }
}

// The type of a node that points to a value of this type.
constexpr Type pointer_to(Type type) {
    return type.pointer_to().node_part();
}

} // namespace kavrin::opt
