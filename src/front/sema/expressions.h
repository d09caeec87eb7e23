// Builds the tree of an expression, one operator at a time: checks and converts the operands, gives
// the node its type, and folds it. An error never stops the building.
#pragma once

#include "front/pp/token.h"
#include "front/sema/operand_checks.h"
#include "front/sema/symbol_table.h"

namespace kavrin::front {

class Expressions {
public:
    Expressions(Context& context, SymbolTable& symbols, TypeBuilder& types,
                Compatibility& compatibility, NodePool& nodes, Folder& folder,
                Conversions& conversions, OperandChecks& checks)
        : context_(context), symbols_(symbols), types_(types), compatibility_(compatibility),
          nodes_(nodes), folder_(folder), conversions_(conversions), checks_(checks) {}

    Node* build_constant(const Lexeme& token);

    // Joins the literal to the `previous` one, if there is one.
    Node* build_string(Node* previous, const Lexeme& token);
    Node* build_name(Symbol& symbol);

    Node* build_unary(Op op, Node* operand);
    Node* build_binary(Op op, Node* left, Node* right);
    Node* build_assignment(Op op, Node* left, Node* right);
    Node* build_conditional(Node* condition, Node* second, Node* third);
    Node* build_comma(Node* left, Node* right);

    Node* build_address_of(Node* operand);
    Node* build_indirection(Node* operand);
    Node* build_index(Node* array, Node* index);

    // A STDOT or STREF is begun before the name of the member is read.
    Node* begin_member_reference(Op op, Node* operand);
    Node* build_member_reference(Node* node, const Name* name);
    Node* select_member(Node* node, Symbol& member);

    Node* build_cast(const Type& target, Node* operand);
    Node* build_sizeof(Node* operand);

private:
    Type conditional_type(const Type& second, const Type& third);

    Context& context_;
    SymbolTable& symbols_;
    TypeBuilder& types_;
    Compatibility& compatibility_;
    NodePool& nodes_;
    Folder& folder_;
    Conversions& conversions_;
    OperandChecks& checks_;
};

} // namespace kavrin::front
