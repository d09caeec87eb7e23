// C types, as small values. The shape of a type is in its type word; what an array or function
// derivation has beyond that is in a list which types share and nobody changes.
//
//     int *(*table[4])(char)     word: array of pointer to function returning pointer to int
//                                suffixes: [4] -> (char)
//
// Sizes count bits. Every scalar fills one 32-bit word, unless it is a bit field.
#pragma once

#include "common/host/arena.h"
#include "common/target/type_word.h"
#include "front/base/context.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kavrin::front {

struct Signature;
struct Symbol;
struct Tag;

constexpr std::uint32_t largest_size = 0x7FFFFFFF;

// The details of one array or function derivation: what a declarator writes behind the name.
struct Suffix {
    std::uint32_t dimension = 0;          // 0 when it is not given
    const Signature* signature = nullptr; // null when the parameters are not given
    const Suffix* next = nullptr;
};

struct Type {
    Type() = default;
    Type(BasicType basic) : word(basic) {}

    // The type of what was erroneous. It passes every check, so that an error is reported once.
    static Type none();
    bool is_none() const { return word == no_type_word; }

    bool is_void() const { return word.is_void(); }
    bool is_integral() const { return word.is_integral(); }
    bool is_floating() const { return word.is_floating(); }
    bool is_unsigned() const { return word.is_unsigned(); }
    bool is_pointer() const { return word.is_pointer(); }
    bool is_array() const { return word.is_array(); }
    bool is_function() const { return word.is_function(); }
    bool is_struct_or_union() const { return word.is_struct_or_union(); }
    bool is_arithmetic() const { return is_integral() || is_floating(); }
    bool is_scalar() const { return is_arithmetic() || is_pointer(); }
    bool is_aggregate() const { return is_array() || is_struct_or_union(); }

    bool points_to_void() const { return is_pointer() && word.inner().is_void(); }
    bool points_to_data() const { return is_pointer() && !word.inner().is_function(); }
    bool points_to_complete_object() const { return points_to_data() && inner().size() != 0; }
    bool points_to_unknown() const { return points_to_data() && inner().size() == 0; }

    // 0 when the type is incomplete or too large. A function has the size of its result.
    std::uint32_t size() const;
    bool is_too_large() const;

    std::uint32_t dimension() const { return suffixes->dimension; }
    const Signature* signature() const { return suffixes->signature; }

    // What it points to, holds or returns.
    Type inner() const;

    // The qualifiers of the outermost level. Those of an array are on its elements.
    Qualifiers own_qualifiers() const { return qualifiers.outermost(word); }
    Type with_own_qualifiers(Qualifiers own) const;

    // Adds qualifiers to the object that the type describes; false when it had one of them, or is a
    // function.
    bool qualify(Qualifiers added);
    Qualifiers object_qualifiers() const;

    TypeWord word;
    QualifierWord qualifiers;
    std::optional<std::uint8_t> field_width;
    const Suffix* suffixes = nullptr; // outermost first
    Tag* tag = nullptr;
    const Symbol* alias = nullptr; // the typedef through which it was written

private:
    static constexpr TypeWord no_type_word{0x80};
};

struct Parameter {
    const Name* name;
    Type type;
};

struct Signature {
    std::span<const Parameter> parameters; // "(void)" is one parameter
    bool is_variadic = false;
    bool is_prototype = true; // calls are not checked against an old-style definition
    int depth = 1;            // of the parameter lists within parameter lists

    // Those that take an argument.
    std::span<const Parameter> named_parameters() const {
        const bool is_void = parameters.size() == 1 && parameters.front().type.is_void();
        return is_void ? parameters.first(0) : parameters;
    }
};

bool has_const_part(const Type& type);

// How many scalars an initializer has to supply for the type.
std::uint64_t element_count(const Type& type);

// Makes derived types. One derivation too many is reported and gives no type.
class TypeBuilder {
public:
    explicit TypeBuilder(Context& context) : context_(context) {}

    Type pointer_to(const Type& target, Qualifiers own = {});
    Type array_of(const Type& element, std::uint32_t dimension);
    Type function_returning(const Type& result, const Signature* signature);
    const Signature* make_signature(std::span<const Parameter> parameters, bool is_variadic,
                                    bool is_prototype = true);

    // An array or a function becomes a pointer.
    Type decay_type(const Type& type);

    TypeWord integral_promotion(const Type& type) const;
    TypeWord argument_promotion(const Type& type) const;

private:
    Type derive(Type type, Derivation derivation, Qualifiers own, Suffix suffix);

    Context& context_;
    Arena arena_;
};

} // namespace kavrin::front
