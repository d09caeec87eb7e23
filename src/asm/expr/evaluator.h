// Evaluates expressions as they are scanned, by precedence climbing. From loose to tight:
//
//     = == != <> < <= > >=      + - & | ^      * / % << >>      one of + - ~
//
// Whatever goes wrong is reported, and there is always a value to go on with.
#pragma once

#include "asm/expr/arithmetic.h"
#include "asm/module/module.h"
#include "asm/source/scanner.h"
#include "common/target/floats.h"

namespace kavrin::assembler {

// What becomes of the numbers in an expression.
enum class FloatMode : std::uint8_t {
    rejected, // a floating constant is an error
    accepted, // each constant keeps its kind
    single,   // integers are floating constants too, in the target's format
    ieee,     // likewise, in IEEE format
};

// The bits of a conversion's result; reports a value that was out of range.
std::uint32_t checked_float(target::FloatResult result, Diagnostics& diagnostics);

class Evaluator {
public:
    Evaluator(Scanner& scanner, Diagnostics& diagnostics, Module& module,
              SubstitutionTable& substitutions)
        : scanner_(scanner), diagnostics_(diagnostics), module_(module),
          substitutions_(substitutions) {}

    // From the current token up to a comma, a parenthesis or the end of the statement.
    Value evaluate(FloatMode mode = FloatMode::rejected);

    // For a number that decides the layout: it must be absolute and known at this point, and
    // pass 2 goes by what pass 1 found.
    Value evaluate_size();

    // An address given as a number.
    std::optional<std::uint32_t> evaluate_address();

    // Just the current token, which is an identifier, and any structure members behind it.
    Value evaluate_symbol();

private:
    using Result = std::optional<Value>; // nothing when the text is no expression

    Result binary(Precedence lowest);
    Result unary();
    Result primary();
    Result parenthesized();
    Result joined_halves();
    Result builtin_call();

    Value local_label();
    Value constant() const;
    Value float_const(std::string_view text) const;
    Value symbol_value(Symbol& symbol) const;
    std::uint32_t member_offset(const Symbol& symbol);
    void negate(Value& value) const;
    void complement(Value& value) const;

    Scanner& scanner_;
    Diagnostics& diagnostics_;
    Module& module_;
    SubstitutionTable& substitutions_;
    FloatMode mode_ = FloatMode::rejected;
    int depth_ = 0;
};

} // namespace kavrin::assembler
