// Whether two types agree, and what they say together.
#pragma once

#include "front/model/node.h"

#include <map>
#include <utility>

namespace kavrin::front {

enum class Disagreement : std::uint8_t { none, types, dimensions, parameters, qualifiers };

// What the qualifiers of the things that two pointers point to must have to do with each other.
// Further down they must always be equal.
enum class QualifierRule : std::uint8_t {
    equal, // and so must those of the pointers themselves
    first_has_all,
    any,
};

// Whether a value may be assigned, passed or returned as another type.
enum class Assignability : std::uint8_t { assignable, pointers_differ, types_differ };

class Compatibility {
public:
    Compatibility(const Options& options, TypeBuilder& types) : options_(options), types_(types) {}

    Disagreement compare_types(const Type& first, const Type& second, QualifierRule rule);
    bool parameters_agree(const Signature& first, const Signature& second);
    Assignability check_operand_types(const Node* value, const Type& target);

    // `type` with the dimensions and parameter lists that only `other` has. They must agree.
    Type complete_type_from(const Type& other, const Type& type);

private:
    using SignaturePair = std::pair<const Signature*, const Signature*>;

    TypeWord compared_word(const Type& type, bool ignore_sign) const;
    bool signatures_agree(const Signature* first, const Signature* second);
    bool survives_promotion(const Signature& signature) const;
    bool qualifiers_agree(Type first, Type second, QualifierRule rule) const;
    const Signature* complete_signature(const Signature* other, const Signature* signature);

    const Options& options_;
    TypeBuilder& types_;

    // Typedefs can use one parameter list many times over within another, level upon level.
    std::map<SignaturePair, bool> known_agreements_;
    std::map<SignaturePair, const Signature*> known_completions_;
};

} // namespace kavrin::front
