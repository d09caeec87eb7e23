// Precedence climbing over 32-bit values that are signed or unsigned. Every operand is evaluated,
// but one that C would skip, like the right side of `0 && 1/0`, cannot fail by dividing by zero.
#include "front/pp/if_expression.h"

#include "common/target/arithmetic.h"

#include <utility>

namespace kavrin::front {
namespace {

struct Value {
    std::int32_t bits = 0;
    bool is_unsigned = false;

    std::int64_t number() const { return target::as_number(bits, is_unsigned); }
};

constexpr Value truth(bool holds) {
    return {holds ? 1 : 0};
}

enum Precedence {
    no_operator,
    comma,
    conditional,
    logical_or,
    logical_and,
    bitwise_or,
    bitwise_xor,
    bitwise_and,
    equality,
    ordering,
    shift,
    additive,
    multiplicative,
    unary,
};

constexpr Precedence if_precedence(Tok code) {
    using enum Tok;
    switch (code) {
    case COMMA: return comma;
    case QUEST: return conditional;
    case OROR: return logical_or;
    case ANDAND: return logical_and;
    case OR: return bitwise_or;
    case XOR: return bitwise_xor;
    case AND: return bitwise_and;
    case EQEQ:
    case NE: return equality;
    case LT:
    case GT:
    case LE:
    case GE: return ordering;
    case LS:
    case RS: return shift;
    case PLUS:
    case MINUS: return additive;
    case MULT:
    case DIV:
    case MOD: return multiplicative;
    default: return no_operator;
    }
}

// A zero divisor gives 0.
Value apply(Tok code, Value left, Value right) {
    using enum Tok;
    if (code == COMMA)
        return right;
    if (if_precedence(code) != shift)
        left.is_unsigned = right.is_unsigned = left.is_unsigned || right.is_unsigned;
    const std::int64_t a = left.number();
    const std::int64_t b = right.number();
    const auto result = [&](std::int64_t n) { return Value{target::wrap(n), left.is_unsigned}; };

    switch (code) {
    case OROR: return truth(a != 0 || b != 0);
    case ANDAND: return truth(a != 0 && b != 0);
    case OR: return result(a | b);
    case XOR: return result(a ^ b);
    case AND: return result(a & b);
    case EQEQ: return truth(a == b);
    case NE: return truth(a != b);
    case LT: return truth(a < b);
    case GT: return truth(a > b);
    case LE: return truth(a <= b);
    case GE: return truth(a >= b);
    case LS: return result(target::shift_left(left.bits, right.bits));
    case RS:
        return result(left.is_unsigned ? target::shift_right_logical(left.bits, right.bits)
                                       : target::shift_right_arithmetic(left.bits, right.bits));
    case PLUS: return result(a + b);
    case MINUS: return result(a - b);
    case MULT: return result(target::multiply(left.bits, right.bits));
    case DIV: return result(b == 0 ? 0 : a / b);
    default: return result(b == 0 ? 0 : a % b);
    }
}

struct BadExpression {};

class Evaluator {
public:
    Evaluator(Expander& expander, MacroTable& macros) : expander_(expander), macros_(macros) {}

    Condition evaluate() {
        advance();
        const bool holds = expression(comma, true).bits != 0;
        return {holds, next_.code};
    }

private:
    Lexeme advance() { return std::exchange(next_, expander_.next()); }

    void expect(Tok code) {
        if (advance().code != code)
            throw BadExpression();
    }

    // Takes operators of at least the precedence `lowest`.
    Value expression(int lowest, bool is_evaluated) {
        constexpr int max_depth = 2048; // beyond any line; only macros could get here
        if (++depth_ > max_depth)
            throw BadExpression();
        Value value = operand(is_evaluated);
        while (if_precedence(next_.code) >= lowest) {
            const Tok code = advance().code;
            value = code == Tok::QUEST ? choice(value.bits != 0, is_evaluated)
                                       : binary(code, value, is_evaluated);
        }
        --depth_;
        return value;
    }

    Value binary(Tok code, Value left, bool is_evaluated) {
        const bool is_decided = code == (left.bits != 0 ? Tok::OROR : Tok::ANDAND);
        const Value right = expression(if_precedence(code) + 1, is_evaluated && !is_decided);
        if ((code == Tok::DIV || code == Tok::MOD) && right.bits == 0 && is_evaluated)
            throw BadExpression();
        return apply(code, left, right);
    }

    Value choice(bool condition, bool is_evaluated) {
        const Value first = expression(conditional, is_evaluated && condition);
        expect(Tok::COLON);
        const Value second = expression(conditional, is_evaluated && !condition);
        return {condition ? first.bits : second.bits, first.is_unsigned || second.is_unsigned};
    }

    Value operand(bool is_evaluated) {
        if (next_.name && next_.name->text == "defined")
            return defined();
        const Lexeme token = advance();
        const auto bits = static_cast<std::int32_t>(token.value);
        switch (token.code) {
        case Tok::NAME: return {};
        case Tok::ICON:
        case Tok::LCON:
        case Tok::CCON:
        case Tok::WCON: return {bits};
        case Tok::UCON:
        case Tok::ULCON: return {bits, true};
        case Tok::PLUS: return expression(unary, is_evaluated);
        case Tok::MINUS: return apply(Tok::MINUS, {0}, expression(unary, is_evaluated));
        case Tok::TILDE: return apply(Tok::XOR, {~0}, expression(unary, is_evaluated));
        case Tok::EXCLAIM: return truth(expression(unary, is_evaluated).bits == 0);
        case Tok::LPAREN: {
            const Value value = expression(comma, is_evaluated);
            expect(Tok::RPAREN);
            return value;
        }
        default: throw BadExpression();
        }
    }

    Value defined() {
        Lexeme token = expander_.next_unexpanded();
        const bool in_parentheses = token.code == Tok::LPAREN;
        if (in_parentheses)
            token = expander_.next_unexpanded();
        if (!token.name || (in_parentheses && expander_.next_unexpanded().code != Tok::RPAREN))
            throw BadExpression();
        advance();
        return truth(macros_.lookup_macro(token.name) != nullptr);
    }

    Expander& expander_;
    MacroTable& macros_;
    Lexeme next_;
    int depth_ = 0;
};

} // namespace

Condition eval_if_expression(Expander& expander, MacroTable& macros, Diagnostics& diagnostics) {
    try {
        expander.begin_directive();
        return Evaluator(expander, macros).evaluate();
    } catch (const BadExpression&) {
        diagnostics.report(msg::bad_if_expression);
        return {};
    }
}

} // namespace kavrin::front
