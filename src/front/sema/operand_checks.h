// Checks the operands of a node against what its row in the operator table accepts, and converts
// them to fit. What does not fit is reported and left in place.
#pragma once

#include "front/sema/compatibility.h"
#include "front/sema/conversions.h"

namespace kavrin::front {

class OperandChecks {
public:
    OperandChecks(Context& context, Compatibility& compatibility, Conversions& conversions)
        : context_(context), compatibility_(compatibility), conversions_(conversions) {}

    void check_unary_operand(Node* node);

    // Of a pointer and an integer, the pointer ends up on the left.
    void check_binary_operands(Node* node);

    // Converts a value that is assigned, passed, returned or stored as a `target`. If that is not
    // allowed it first calls `report`, with whether both are pointers.
    Node* convert_as_by_assignment(Node* value, const Type& target, auto report) {
        value = conversions_.value_of(value);
        const Assignability verdict = compatibility_.check_operand_types(value, target);
        if (verdict != Assignability::assignable)
            report(verdict == Assignability::pointers_differ);
        return conversions_.convert_to_type(value, target);
    }

private:
    bool accept_numbers(Node* node);
    bool accept_pointer_and_integer(Node* node);
    bool accept_structures(const Node* node);
    bool accept_null_or_void_pointer(Node* node);
    bool accept_pointers(const Node* node);
    void report_unsized_pointer(const Node* node);
    void report_binary_mismatch(const Node* node);
    void report(const Message<msg::Text>& message, const Node* node);

    Context& context_;
    Compatibility& compatibility_;
    Conversions& conversions_;
};

} // namespace kavrin::front
