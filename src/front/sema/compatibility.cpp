/*
 * Decides whether two types agree, and merges two that do. A comparison starts with the type
 * words, follows the suffix chains and enters the parameter lists, where compare_types is called
 * again for the parameters; qualifiers come last, so they are reported only if nothing else
 * differs. The check of an assigned value settles null constants and void pointers itself and
 * leaves other pairs of pointers to that comparison. Completion recurses the same way through
 * types and signatures. Results for signatures are kept by pointer, so a signature must not change
 * once it has been compared or completed.
 */
#include "front/sema/compatibility.h"

#include <algorithm>
#include <vector>

namespace kavrin::front {
namespace {

using enum BasicType;

// All three char types come out as T_CHAR, so under relax_pointers a pointer to T_UCHAR agrees
// with one to T_SCHAR.
constexpr BasicType without_sign(BasicType basic) {
    switch (basic) {
    case T_SCHAR:
    case T_UCHAR: return T_CHAR;
    case T_USHORT: return T_SHORT;
    case T_UINT: return T_INT;
    case T_ULONG: return T_LONG;
    default: return basic;
    }
}

} // namespace

Disagreement Compatibility::compare_types(const Type& first, const Type& second,
                                          QualifierRule rule) {
    if (first.is_none() || second.is_none())
        return Disagreement::none;
    const bool ignore_sign = options_.relax_pointers && first.is_pointer() && second.is_pointer();
    const TypeWord word = compared_word(first, ignore_sign);
    if (word != compared_word(second, ignore_sign) || (word.has_tag() && first.tag != second.tag))
        return Disagreement::types;

    // Equal words are taken to mean chains of equal length, so a != b is the whole end test: the
    // walk stops at a shared tail or when both chains run out. A dimension of 0 is unknown and
    // agrees with any other.
    for (const Suffix *a = first.suffixes, *b = second.suffixes; a != b; a = a->next, b = b->next) {
        if (a->dimension != 0 && b->dimension != 0 && a->dimension != b->dimension)
            return Disagreement::dimensions;
        if (!signatures_agree(a->signature, b->signature))
            return Disagreement::parameters;
    }
    return qualifiers_agree(first, second, rule) ? Disagreement::none : Disagreement::qualifiers;
}

TypeWord Compatibility::compared_word(const Type& type, bool ignore_sign) const {
    // This holds for an enum itself, whose tag is then not compared either. A pointer to an enum
    // has a different word and keeps it.
    if (type.word == T_ENUM)
        return T_INT;
    return ignore_sign ? type.word.with_basic(without_sign(type.word.basic())) : type.word;
}

bool Compatibility::signatures_agree(const Signature* first, const Signature* second) {
    if (first == second)
        return true;
    // One side has no prototype. Unless that is relaxed, f() agrees with f(int) but not with
    // f(char), since a char would arrive as an int.
    if (!first || !second)
        return options_.relax_prototypes || survives_promotion(first ? *first : *second);
    if (first->is_variadic != second->is_variadic)
        return false;
    if (first->depth == 1)
        return parameters_agree(*first, *second);
    // Comparing the parameters may add further entries, which leaves an iterator into a std::map
    // valid.
    const auto [known, is_new] = known_agreements_.try_emplace({first, second});
    if (is_new)
        known->second = parameters_agree(*first, *second);
    return known->second;
}

bool Compatibility::parameters_agree(const Signature& first, const Signature& second) {
    // Stricter than ANSI C on purpose: a parameter's own qualifiers count (see docs/c-dialect.md).
    const auto agree = [&](const Parameter& a, const Parameter& b) {
        return compare_types(a.type, b.type, QualifierRule::equal) == Disagreement::none;
    };
    return std::ranges::equal(first.parameters, second.parameters, agree);
}

// Whether a call that knows no prototype would pass what this one expects.
bool Compatibility::survives_promotion(const Signature& signature) const {
    return !signature.is_variadic &&
           std::ranges::all_of(signature.parameters, [&](const Parameter& parameter) {
               return types_.argument_promotion(parameter.type) == parameter.type.word;
           });
}

bool Compatibility::qualifiers_agree(Type first, Type second, QualifierRule rule) const {
    if (rule == QualifierRule::equal && first.own_qualifiers() != second.own_qualifiers())
        return false;
    // Only the first type is tested, so both must have the same derivation; compare_types has made
    // sure of that by comparing the words.
    while (first.word.is_derived()) {
        const bool below_pointer = first.is_pointer();
        first = first.inner();
        second = second.inner();
        const Qualifiers a = first.own_qualifiers();
        const Qualifiers b = second.own_qualifiers();

        QualifierRule here = QualifierRule::equal;
        // The exchange hands out the caller's rule at the outermost pointer and leaves `equal` for
        // those below. With first_has_all, const char * accepts char *, but const char ** does not
        // accept char **, because there the const is one level deeper.
        if (below_pointer)
            here = options_.relax_pointers ? QualifierRule::any : std::exchange(rule, here);
        if (here == QualifierRule::equal ? a != b : here != QualifierRule::any && !a.has_all(b))
            return false;
    }
    return true;
}

Assignability Compatibility::check_operand_types(const Node* value, const Type& target) {
    const Type& source = value->type;
    if (source.is_none() || target.is_none() || (source.is_arithmetic() && target.is_arithmetic()))
        return Assignability::assignable;
    if ((target.is_pointer() && is_null_pointer_constant(value)) ||
        (target.points_to_void() && source.points_to_data()) ||
        (source.points_to_void() && target.points_to_data()))
        return Assignability::assignable;
    // The target goes first, so that it may add qualifiers to what is pointed to but not drop any.
    if (source.is_pointer() && target.is_pointer())
        return compare_types(target, source, QualifierRule::first_has_all) == Disagreement::none
                   ? Assignability::assignable
                   : Assignability::pointers_differ;
    if (source.is_struct_or_union() && source.word == target.word && source.tag == target.tag)
        return Assignability::assignable;
    return Assignability::types_differ;
}

Type Compatibility::complete_type_from(const Type& other, const Type& type) {
    if (type.suffixes == other.suffixes || type.word.derivation() != other.word.derivation() ||
        !type.suffixes)
        return type;
    // The innermost level is completed first and the outer ones are rebuilt around it. From int
    // (*)[10], int (*)[] becomes int (*)[10]; a dimension that `type` already has wins.
    const Type inner = complete_type_from(other.inner(), type.inner());
    if (type.is_pointer())
        return types_.pointer_to(inner, type.own_qualifiers());
    if (type.is_array())
        return types_.array_of(inner, type.dimension() != 0 ? type.dimension() : other.dimension());
    return types_.function_returning(inner,
                                     complete_signature(other.signature(), type.signature()));
}

const Signature* Compatibility::complete_signature(const Signature* other,
                                                   const Signature* signature) {
    if (!signature || !other)
        return signature ? signature : other;
    const auto has_suffixes = [](const Parameter& parameter) { return parameter.type.suffixes; };
    if (signature == other || signature->parameters.size() != other->parameters.size() ||
        std::ranges::none_of(signature->parameters, has_suffixes))
        return signature;

    // Null marks a completion that is not built yet. The reference survives the nested calls
    // below, since a std::map does not move its elements when others are inserted.
    const Signature*& completed = known_completions_[{other, signature}];
    if (!completed) {
        std::vector parameters(signature->parameters.begin(), signature->parameters.end());
        for (std::size_t i = 0; i < parameters.size(); ++i)
            parameters[i].type = complete_type_from(other->parameters[i].type, parameters[i].type);
        completed =
            types_.make_signature(parameters, signature->is_variadic, signature->is_prototype);
    }
    return completed;
}

} // namespace kavrin::front
