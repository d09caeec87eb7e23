// The operators of expressions. Results wrap at 32 bits and keep their sign beside them. An
// address may be moved by a number, and subtracted from or compared with one of its section.
#pragma once

#include "asm/diagnostics.h"
#include "asm/module/value.h"
#include "asm/source/token.h"

namespace kavrin::assembler {

enum class Precedence : std::uint8_t { none, relational, additive, multiplicative, unary };

constexpr Precedence binary_precedence(TokenKind op) {
    using enum TokenKind;
    switch (op) {
    case less:
    case greater:
    case less_equal:
    case greater_equal:
    case equal:
    case not_equal: return Precedence::relational;
    case plus:
    case minus:
    case ampersand:
    case bar:
    case caret: return Precedence::additive;
    case star:
    case slash:
    case percent:
    case shift_left:
    case shift_right: return Precedence::multiplicative;
    default: return Precedence::none;
    }
}

// left = left op right
void apply_binary(TokenKind op, Value& left, const Value& right, Diagnostics& diagnostics);

} // namespace kavrin::assembler
