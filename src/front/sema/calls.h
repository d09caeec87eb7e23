// Builds function calls. The arguments hang on a chain of COMMA nodes, the first one lowest:
//
//     f(a, b, c)  ->  CALL(&f, COMMA(COMMA(a, b), c))
//
// A call of an intrinsic function, such as abs, becomes an operator of its own.
#pragma once

#include "front/sema/operand_checks.h"
#include "front/sema/symbol_table.h"

#include <vector>

namespace kavrin::front {

class Calls {
public:
    Calls(Context& context, const SymbolTable& symbols, NodePool& nodes, Conversions& conversions,
          OperandChecks& checks)
        : context_(context), symbols_(symbols), nodes_(nodes), conversions_(conversions),
          checks_(checks) {}

    // Both take null for an empty list.
    Node* build_argument_list(Node* list, Node* argument);
    Node* build_call(Node* function, Node* arguments);

private:
    void find_arguments(Node*& list);
    void check_result(const Node* call);
    void check_argument_count(Node* call, const Signature& prototype);
    void convert_arguments(std::span<const Parameter> parameters);
    bool recognize_intrinsic(Node* call);

    Context& context_;
    const SymbolTable& symbols_;
    NodePool& nodes_;
    Conversions& conversions_;
    OperandChecks& checks_;
    std::vector<Node**> arguments_; // where those of the call that is being built hang, in order
};

} // namespace kavrin::front
