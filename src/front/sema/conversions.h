// The conversions of C, made explicit in the tree. All scalars are one word, so most of them need
// no node: only a change of signedness, of width (a bit field), or between integer, floating and
// pointer does. Constants are converted in place.
#pragma once

#include "front/sema/folding.h"

namespace kavrin::front {

class Conversions {
public:
    Conversions(const Options& options, TypeBuilder& types, NodePool& nodes, Folder& folder)
        : options_(options), types_(types), nodes_(nodes), folder_(folder) {}

    // An array or a function becomes a pointer.
    Node* value_of(Node* node);

    // The address of an object or function, as a value of type `pointer`.
    Node* address_of(Node* operand, const Type& pointer);

    Node* promote_operand(Node* node);

    // The usual arithmetic conversions. The left operand of an assignment stays as it is.
    void balance_operands(Node* node);

    Node* convert_to_type(Node* node, const Type& target);

    // A number of elements as a number of words.
    Node* scale_index(Node* index, const Type& pointer);

    // The MINUS of two pointers as a number of elements.
    Node* pointer_difference(Node* minus);

private:
    Node* convert_to_pointer(Node* node, const Type& target);

    const Options& options_;
    TypeBuilder& types_;
    NodePool& nodes_;
    Folder& folder_;
};

} // namespace kavrin::front
