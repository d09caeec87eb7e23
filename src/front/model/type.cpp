/*
 * Works out sizes, qualifiers and derived types. Types are values: a derivation makes a changed
 * copy, while the suffixes behind it live in the arena and are shared, so the list may be extended
 * at its front but not altered. The recursive functions peel off one derivation at a time with
 * inner(), which expects a derived type.
 */
#include "front/model/type.h"

#include "common/target/arithmetic.h"
#include "front/model/symbol.h"

#include <algorithm>

namespace kavrin::front {
namespace {

// Products stop growing here, well above `largest_size` and well below an overflow.
constexpr std::uint64_t very_many = 0xFFFFFFFF;

// Cutting both factors to 32 bits first keeps their product within 64 bits. A zero survives, so an
// array with no dimension given or with incomplete elements has size 0.
std::uint64_t saturated_product(std::uint64_t a, std::uint64_t b) {
    return std::min(std::min(a, very_many) * std::min(b, very_many), very_many);
}

// The order of the tests matters: an array or a pointer made from a structure still carries its
// tag, and must not be given the structure's size. `int a[4][3]` gives 4 * (3 * 32) = 384 bits.
std::uint64_t exact_size(const Type& type) {
    if (type.field_width)
        return *type.field_width;
    if (type.is_array())
        return saturated_product(type.dimension(), exact_size(type.inner()));
    if (type.is_function())
        return exact_size(type.inner());
    if (type.tag && !type.is_pointer())
        return type.tag->size;
    return type.is_void() ? 0 : target::word_bits;
}

} // namespace

Type Type::none() {
    Type type;
    type.word = no_type_word;
    return type;
}

std::uint32_t Type::size() const {
    const std::uint64_t bits = exact_size(*this);
    // An array of 0x4000000 ints would take 0x80000000 bits, one more than the limit, and so gets
    // 0 like an incomplete type; is_too_large() tells the two apart.
    return bits <= largest_size ? bits : 0;
}

bool Type::is_too_large() const {
    return exact_size(*this) > largest_size;
}

Type Type::inner() const {
    Type type = *this;
    type.word = word.inner();
    type.qualifiers = qualifiers.inner();
    // Pointers have no suffix, so stepping through one leaves the list alone.
    if (!is_pointer())
        type.suffixes = suffixes->next;
    return type;
}

Type Type::with_own_qualifiers(Qualifiers own) const {
    Type type = *this;
    type.qualifiers = qualifiers.with_outermost(word, own);
    return type;
}

bool Type::qualify(Qualifiers added) {
    if (is_array() || is_function()) {
        Type below = inner();
        const bool is_new = below.qualify(added);
        // The array or function level itself stays without qualifiers; they have gone to the
        // element or the result.
        qualifiers = below.qualifiers.derived();
        return is_new && (is_array() || added.empty());
    }
    const Qualifiers own = own_qualifiers();
    qualifiers = qualifiers.with_outermost(word, own | added);
    return !own.has(added);
}

Qualifiers Type::object_qualifiers() const {
    return is_array() ? inner().object_qualifiers() : own_qualifiers();
}

bool has_const_part(const Type& type) {
    if (type.is_array())
        return has_const_part(type.inner());
    return type.own_qualifiers().has(Qualifier::is_const) ||
           (type.is_struct_or_union() && type.tag->has_const_member);
}

std::uint64_t element_count(const Type& type) {
    if (type.is_array())
        return saturated_product(type.dimension(), element_count(type.inner()));
    return type.is_struct_or_union() ? std::min(type.tag->element_count, very_many) : 1;
}

Type TypeBuilder::pointer_to(const Type& target, Qualifiers own) {
    return derive(target, Derivation::DT_PTR, own, {});
}

Type TypeBuilder::array_of(const Type& element, std::uint32_t dimension) {
    return derive(element, Derivation::DT_ARY, {}, {.dimension = dimension});
}

Type TypeBuilder::function_returning(const Type& result, const Signature* signature) {
    return derive(result, Derivation::DT_FCN, {}, {.signature = signature});
}

Type TypeBuilder::derive(Type type, Derivation derivation, Qualifiers own, Suffix suffix) {
    if (type.is_none())
        return type;
    if (type.word.derivation_count() == TypeWord::max_derivations) {
        context_.diagnostics.report(msg::too_many_derivations);
        return Type::none();
    }
    type.word = type.word.derived(derivation);
    type.qualifiers = type.qualifiers.derived(own);
    // exact_size() looks at the width before anything else, so a type derived from a bit field's
    // would otherwise have the size of the field.
    type.field_width.reset();
    if (derivation != Derivation::DT_PTR) {
        suffix.next = type.suffixes;
        type.suffixes = arena_.make<Suffix>(suffix);
        context_.memory.add(MemoryTag::dimensions, sizeof(Suffix));
    }
    return type;
}

const Signature* TypeBuilder::make_signature(std::span<const Parameter> parameters,
                                             bool is_variadic, bool is_prototype) {
    // Typedefs could nest parameter lists without end, and types are compared by recursion.
    constexpr int max_depth = 256;

    // A list without further lists inside has depth 1; a parameter such as `void (*)(int)` makes
    // it 2.
    int depth = 1;
    for (const Parameter& parameter : parameters)
        for (const Suffix* suffix = parameter.type.suffixes; suffix; suffix = suffix->next)
            if (suffix->signature)
                depth = std::max(depth, suffix->signature->depth + 1);
    if (depth > max_depth)
        context_.diagnostics.abort(msg::declarations_too_deep);
    context_.memory.add(MemoryTag::symbols, sizeof(Signature) + parameters.size_bytes());
    return arena_.make<Signature>(arena_.copy(parameters), is_variadic, is_prototype, depth);
}

Type TypeBuilder::decay_type(const Type& type) {
    // Only the outermost array goes: `int [4][3]` becomes a pointer to `int [3]`.
    if (type.is_array())
        return pointer_to(type.inner());
    return type.is_function() ? pointer_to(type) : type;
}

TypeWord TypeBuilder::integral_promotion(const Type& type) const {
    using enum BasicType;
    if (!type.is_integral() || type.word == T_LONG || type.word == T_ULONG)
        return type.word;
    // Outside kr_mode an unsigned bit field of 3 bits becomes int, which can hold all its values;
    // one that fills the word stays unsigned.
    const bool keeps_sign = type.size() == target::word_bits || context_.options.kr_mode;
    return type.is_unsigned() && keeps_sign ? T_UINT : T_INT;
}

TypeWord TypeBuilder::argument_promotion(const Type& type) const {
    return type.word == BasicType::T_FLOAT ? BasicType::T_DOUBLE : integral_promotion(type);
}

} // namespace kavrin::front
