/*
 * Turns the tokens of an expression into a Value by recursive descent. evaluate sets the mode for
 * floating numbers and enters binary, which gets its operands through unary and primary and is
 * entered again for whatever stands in parentheses or brackets. A step that succeeds leaves the
 * scanner on the token behind what it has read. An empty Result means that the text could not be
 * parsed, while an operand that is merely wrong is reported and still used. Sizes and addresses go
 * through evaluate and add checks of their own.
 */
#include "asm/expr/evaluator.h"

#include "asm/expr/builtins.h"
#include "common/host/format.h"

namespace kavrin::assembler {
namespace {

// Deeper than a line can nest by itself; only substitution gets here.
constexpr int max_nesting = 500;

constexpr Value failure{.defined = false};

// In "2 3" the token behind 2 is a number, so evaluate reports that the expression is not
// terminated.
constexpr bool ends_expression(TokenKind kind) {
    return kind == TokenKind::comma || kind == TokenKind::end || kind == TokenKind::open_paren ||
           kind == TokenKind::close_paren;
}

// For the right operand, which must leave operators of the same level to the loop in binary.
constexpr Precedence tighter(Precedence precedence) {
    return static_cast<Precedence>(static_cast<int>(precedence) + 1);
}

// The first character is the most significant: "AB" is 4142h.
std::uint32_t packed_string(std::string_view text) {
    std::uint32_t bits = 0;
    // Only the first four characters count: "ABCDE" gives 41424344h. The cast keeps a character
    // above 7Fh from spreading its sign over the characters before it.
    for (const char c : text.substr(0, sizeof bits))
        bits = bits << 8 | static_cast<std::uint8_t>(c);
    return bits;
}

} // namespace

std::uint32_t checked_float(target::FloatResult result, Diagnostics& diagnostics) {
    if (result.range == target::FloatRange::overflow)
        diagnostics.report(Message::float_overflow);
    else if (result.range == target::FloatRange::underflow)
        diagnostics.report(Message::float_underflow);
    return result.bits;
}

Value Evaluator::evaluate(FloatMode mode) {
    mode_ = mode;
    // A local label is accepted only as the whole expression. Further in, primary rejects it, and
    // an operator behind it fails the check for a proper end.
    const Result result =
        scanner_.at(TokenKind::local_label) ? local_label() : binary(Precedence::relational);
    if (result && ends_expression(scanner_.token().kind))
        return *result;
    diagnostics_.report(result ? Message::expression_not_terminated : Message::invalid_expression);
    return failure;
}

Value Evaluator::evaluate_size() {
    Value size = evaluate();
    if (!size.is_absolute())
        diagnostics_.report(Message::absolute_value_required);
    else if (!size.defined)
        diagnostics_.report(Message::invalid_identifier);

    // Going on with the value of pass 1 keeps the layout the same in both passes, even when the
    // difference has been reported. The lookup is made for a value that failed the checks above,
    // too.
    const Value in_pass1 = Value::of(module_.remembered.pass1_value(size.number()));
    if (size.bits != in_pass1.bits)
        diagnostics_.report(Message::value_changed);
    size.bits = in_pass1.bits;
    size.negative = in_pass1.negative;
    return size;
}

// Pass 1 places what these addresses name, so a symbol defined further down is no help.
std::optional<std::uint32_t> Evaluator::evaluate_address() {
    const Value address = evaluate();
    if (!address.is_absolute())
        diagnostics_.report(Message::absolute_value_required);
    else if (!address.defined)
        diagnostics_.report(Message::invalid_identifier);
    else if (address.negative)
        diagnostics_.report(Message::positive_value_required);
    else
        return address.bits;
    return std::nullopt;
}

// The mode is the one that the last call of evaluate has set, or rejected if there was none.
Value Evaluator::evaluate_symbol() {
    Value value = failure;
    if (Symbol* symbol = module_.symbols.reference(scanner_.token().text)) {
        // This must come before next(), because member_offset works on the raw text behind the
        // current token.
        const std::uint32_t offset = symbol->members ? member_offset(*symbol) : 0;
        value = symbol_value(*symbol);
        value.bits += offset;
    }
    scanner_.next();
    return value;
}

Evaluator::Result Evaluator::binary(Precedence lowest) {
    Result left = unary();
    while (left && binary_precedence(scanner_.token().kind) >= lowest) {
        const TokenKind op = scanner_.token().kind;
        scanner_.next();
        // Asking for a tighter level makes operators group from the left. In 10 - 4 - 3 the right
        // operand is just 4, the loop gets 6, and then takes 3 from that.
        const Result right = binary(tighter(binary_precedence(op)));
        if (!right)
            return std::nullopt;
        apply_binary(op, *left, *right, diagnostics_);
    }
    return left;
}

// Takes one sign at most and applies it to the primary alone, so -2 * 3 negates 2 before
// multiplying, and - -5 fails because primary does not accept a sign.
Evaluator::Result Evaluator::unary() {
    const TokenKind op = scanner_.token().kind;
    if (op != TokenKind::plus && op != TokenKind::minus && op != TokenKind::tilde)
        return primary();

    scanner_.next();
    Result operand = primary();
    if (!operand)
        return operand;
    // Even a plus needs an absolute operand that is no register. The operation is carried out all
    // the same, so that parsing can go on.
    if (!operand->is_absolute() || operand->is_register())
        diagnostics_.report(Message::illegal_operation);
    if (op == TokenKind::minus)
        negate(*operand);
    else if (op == TokenKind::tilde)
        complement(*operand);
    return operand;
}

Evaluator::Result Evaluator::primary() {
    switch (scanner_.token().kind) {
    case TokenKind::identifier: return evaluate_symbol();
    case TokenKind::builtin: return builtin_call();
    case TokenKind::number:
    case TokenKind::floating:
    case TokenKind::string:
    case TokenKind::dollar: {
        const Value value = constant();
        scanner_.next();
        return value;
    }
    case TokenKind::open_paren:
    case TokenKind::open_bracket: {
        // Stops the recursion before it can exhaust the stack. Nothing is reported here, since
        // evaluate turns the empty result into a message.
        if (depth_ == max_nesting)
            return std::nullopt;
        ++depth_;
        const Result inner = scanner_.at(TokenKind::open_paren) ? parenthesized() : joined_halves();
        --depth_;
        return inner;
    }
    case TokenKind::local_label: diagnostics_.report(Message::illegal_local_label); break;
    default: diagnostics_.report(Message::invalid_component);
    }
    return std::nullopt;
}

Evaluator::Result Evaluator::parenthesized() {
    scanner_.next();
    const Result inner = binary(Precedence::relational);
    // A missing parenthesis is reported, but the value inside is kept. If there is no value,
    // evaluate reports that instead.
    if (inner)
        scanner_.expect(TokenKind::close_paren, Message::close_paren_missing);
    return inner;
}

// [high, low]
Evaluator::Result Evaluator::joined_halves() {
    constexpr unsigned half = 16;
    scanner_.next();
    Result word = binary(Precedence::relational);
    if (!word || !scanner_.expect(TokenKind::comma, Message::comma_missing))
        return std::nullopt;
    const Result low = binary(Precedence::relational);
    if (!low)
        return std::nullopt;
    scanner_.expect(TokenKind::close_bracket, Message::close_bracket_missing);

    if (!word->fits(half) || !low->fits(half))
        diagnostics_.report(Message::value_out_of_range);
    // [1, 2] gives 00010002h. The cast cuts the low half to 16 bits, so that the FFFFFFFFh of a -1
    // does not run over the high half.
    word->bits = word->bits << half | static_cast<std::uint16_t>(low->bits);
    word->negative = false;
    // The word is known only if both halves are.
    word->defined &= low->defined;
    return word;
}

Evaluator::Result Evaluator::builtin_call() {
    // The token is overwritten by next(), so the function has to be noted first.
    const Builtin function = scanner_.token().builtin;
    scanner_.next();
    if (!scanner_.at(TokenKind::open_paren)) {
        diagnostics_.report(Message::open_paren_expected);
        return std::nullopt;
    }
    const Value result = Value::of(call_builtin(function, scanner_, substitutions_, module_));
    scanner_.expect(TokenKind::close_paren, Message::close_paren_missing);
    return result;
}

Value Evaluator::local_label() {
    const LocalLabels::Label* label = module_.local_labels.find(scanner_.token().number);
    if (!label)
        diagnostics_.report(Message::local_label_undefined);
    scanner_.next();
    // An unknown label has been reported and is taken as address 0 of the current section.
    return module_.sections.current().address(label ? label->address : 0);
}

Value Evaluator::constant() const {
    const Token& token = scanner_.token();
    switch (token.kind) {
    case TokenKind::dollar: return module_.sections.here();
    case TokenKind::string: return Value::of(packed_string(token.text));
    case TokenKind::floating: return float_const(token.text);
    default:
        // Relies on single and ieee being the last two modes. In these an integer goes through its
        // decimal text, so 3 is converted exactly as a floating constant written 3 would be.
        return mode_ >= FloatMode::single ? float_const(format("%u", token.number))
                                          : Value::of(token.number);
    }
}

Value Evaluator::float_const(std::string_view text) const {
    if (mode_ == FloatMode::rejected)
        diagnostics_.report(Message::float_not_valid);
    const target::FloatResult converted =
        mode_ == FloatMode::ieee ? target::ieee_from_text(text) : target::single_from_text(text);
    return {.bits = checked_float(converted, diagnostics_), .floating = true};
}

Value Evaluator::symbol_value(Symbol& symbol) const {
    // An external symbol is no error: the value stays undefined, but carries the symbol along for
    // the relocation.
    if (symbol.is_undefined() && symbol.global)
        return {
            .bits = symbol.value.bits, .base = Base::external, .defined = false, .symbol = &symbol};
    if (symbol.is_undefined()) {
        diagnostics_.report(Message::invalid_identifier);
        return failure;
    }

    // The name of a structure has no value of its own here. What it stands for is the offset that
    // evaluate_symbol adds.
    Value value = symbol.is_structure ? Value{} : symbol.value;
    value.symbol = symbol.equated ? symbol.equated : &symbol;
    // In pass 2 a symbol that is defined further down is already in the table. Counting it as
    // undefined until its definition comes by lets evaluate_size and evaluate_address reject it as
    // in pass 1. Registers need no definition.
    value.defined =
        !module_.in_pass2 || symbol.defined_this_pass || symbol.kind == SymbolKind::cpu_register;
    if (value.floating && mode_ == FloatMode::rejected)
        diagnostics_.report(Message::float_not_valid);
    else if (value.floating && mode_ == FloatMode::ieee)
        value.bits = target::single_to_ieee(value.bits).bits;
    return value;
}

// Needs a symbol whose members are set. Without a dot behind it, the name of a structure gives its
// first offset and any other symbol gives 0.
std::uint32_t Evaluator::member_offset(const Symbol& symbol) {
    const Structure* structure = symbol.members;
    if (!scanner_.rest().starts_with('.'))
        return symbol.is_structure ? structure->first_offset : 0;

    std::uint32_t offset = 0;
    while (scanner_.skip_char('.')) {
        const std::string_view name = leading_run(scanner_.rest(), is_name_char);
        scanner_.skip(name.size());
        // Each name is looked up in the structure of the member before it, and the offsets add up:
        // 4 for the outer member and 2 for the inner one make 6. Names are cut to the significant
        // length for the lookup only. After an unknown member there is no structure left, so the
        // names behind it are unknown as well and add nothing.
        const StructMember* member =
            structure ? structure->members.find(name.substr(0, max_name_length)) : nullptr;
        if (!member)
            diagnostics_.report(Message::undefined_member);
        offset += member ? member->offset : 0;
        structure = member ? member->members : nullptr;
    }
    return offset;
}

void Evaluator::negate(Value& value) const {
    constexpr std::uint32_t ieee_sign = 0x80000000;
    // The flag is needed beside the bits, because -1 and FFFFFFFFh have the same bits.
    if (!value.floating) {
        value.bits = 0 - value.bits;
        value.negative = !value.negative;
    } else if (mode_ != FloatMode::ieee) {
        value.bits = checked_float(target::negate_single(value.bits), diagnostics_);
    } else if (value.bits != 0) {
        // Flipping the sign turns 3F800000h, which is 1.0, into BF800000h. Zero is left out so
        // that no negative zero arises.
        value.bits ^= ieee_sign;
    }
}

void Evaluator::complement(Value& value) const {
    if (value.floating)
        return diagnostics_.report(Message::float_not_valid);
    // The sign changes because ~x equals -x - 1: ~5 is -6, or FFFFFFFAh.
    value.bits = ~value.bits;
    value.negative = !value.negative;
}

} // namespace kavrin::assembler
