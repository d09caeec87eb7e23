// Computes operators over constants while the tree is built. Integers wrap in 32 bits. A floating
// constant is a text, which is read as a double and printed back with 15 digits, so that constant
// expressions are computed in the host's double precision and range: 1e40 / 1e39 is 10. Only when
// a tree is complete and the target must hold its constants is each brought into the target's
// format, as the assembler will read it: below its range a constant is 0.0, and above it the
// largest value of its sign, with a warning, as the processor's own arithmetic saturates. A
// division by zero has no value: it is warned of and left for the program to meet at run time.
// Where it is never evaluated, as in 0 && 1 / 0, the expression around it is still a constant.
#pragma once

#include "front/model/node.h"

namespace kavrin::front {

// `value` as an integral type holds it, which matters only for a bit field.
std::int32_t convert_constant(std::int32_t value, const Type& type);

class Folder {
public:
    Folder(Diagnostics& diagnostics, NodePool& nodes) : diagnostics_(diagnostics), nodes_(nodes) {}

    // The constant that `node` comes to, the operand that it selects, or else `node`.
    Node* fold_expression(Node* node);

    // Whether `node` divides by a constant zero, which it warns of.
    bool divides_by_zero(const Node* node);

    // Brings each FCON of a complete tree into the target's range, which the warning for one that
    // is too large names by its line.
    void fit_floating_constants(Node* tree);

    // These change the value of the constant; its type is left to the caller.
    void integer_to_floating_constant(Node* node);
    void floating_to_integer_constant(Node* node, const Type& target);

private:
    void fold_floating(Node* node);
    void become_floating(Node* node, double value);
    void fit_floating_constant(Node* node);

    Diagnostics& diagnostics_;
    NodePool& nodes_;
};

} // namespace kavrin::front
