// What the rules of the grammar do: each hands its parts to one of the semantic components.
#pragma once

#include "front/sema/sema.h"

#include <span>

namespace kavrin::front {

// What a symbol of the grammar stands for. A rule starts out with the value of its first symbol, so
// `unary.operator`, say, is simply the token that it consists of.
struct SemanticValue {
    Tok token = Tok::END;
    Qualifiers qualifiers; // of a pointer
    const Name* name = nullptr;
    const Symbol* symbol = nullptr; // of a typedef name
    Node* tree = nullptr;           // of an expression; a type name has a node of its type
};

// The value of the left side of grammar.y's rule `rule`, after its action, if it has one.
// `last_token` is the one that was read last: a constant is reduced before any other is.
SemanticValue run_rule_action(int rule, std::span<const SemanticValue> right_side,
                              const Lexeme& last_token, Sema& sema);

} // namespace kavrin::front
