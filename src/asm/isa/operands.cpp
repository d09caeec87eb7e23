/*
 * Turns the source text of an operand into the mode, bits and relocation that an encoder puts into
 * its word. The first token decides the path: a star leads to the indirect parser, an at sign to
 * the direct one, and the rest is evaluated as an expression that may be a register, an immediate
 * or a branch target. Each path checks its result against the accepted forms and, where it
 * matters, against the model and whether the instruction is floating, delayed or in a pair. Calls
 * must follow the order of the source, since they move one shared scanner.
 */
#include "asm/isa/operands.h"

#include "common/target/arithmetic.h"

#include <limits>

namespace kavrin::assembler {
namespace {

using enum coff::RelocationType;
using target::Register;

constexpr unsigned near_bits = 16;
constexpr unsigned far_bits = 24;
constexpr std::uint32_t delay_slots = 3;
// The displacement has the low 8 bits of the long field. 256 would run into the auxiliary register
// number above it.
constexpr std::uint32_t max_displacement = 255;

constexpr std::uint32_t code_of(Register reg) {
    return target::hardware_code(reg);
}

// An empty result means that there is no prefix; a postfix may still follow the register.
std::optional<Indirect::Modification> prefix_modification(TokenKind kind) {
    switch (kind) {
    case TokenKind::plus: return Indirect::add;
    case TokenKind::minus: return Indirect::subtract;
    case TokenKind::increment: return Indirect::preincrement;
    case TokenKind::decrement: return Indirect::predecrement;
    default: return std::nullopt;
    }
}

} // namespace

// At the end of the line the result has mode absent, which is how an encoder learns that an
// optional operand was left out.
Operand OperandParser::read(Forms forms) {
    if (scanner_.at_end()) {
        if (!forms.has(Accept::nothing))
            report(Message::operand_missing);
        return {};
    }
    // The exchange clears the flag in the same step, so the first operand needs no comma and later
    // ones do.
    if (!std::exchange(first_, false))
        scanner_.expect(TokenKind::comma, Message::comma_missing);
    if (scanner_.accept(TokenKind::star))
        return parse_indirect_operand(forms);
    if (scanner_.accept(TokenKind::at_sign))
        return parse_direct_operand(forms);
    return parse_value_operand(forms);
}

Operand OperandParser::read_address(Forms forms) {
    // This path bypasses read, so it has to clear the flag itself; otherwise the next read would
    // not expect its comma.
    first_ = false;
    scanner_.accept(TokenKind::at_sign);
    return parse_direct_operand(forms);
}

// [prefix] ARn [postfix] [(displacement)] [suffix]
Operand OperandParser::parse_indirect_operand(Forms forms) {
    std::optional<Indirect::Modification> modification = prefix_modification(scanner_.token().kind);
    if (modification)
        scanner_.next();
    Indirect indirect{.auxiliary = parse_auxiliary_register()};
    if (!modification && scanner_.accept(TokenKind::increment))
        modification = Indirect::postincrement;
    else if (!modification && scanner_.accept(TokenKind::decrement))
        modification = Indirect::postdecrement;

    // Without a prefix or postfix the code stays plain and no parenthesis is read: *AR2 gives 24
    // << 11 | 2 << 8 = 0xC200.
    if (modification) {
        indirect.code = *modification;
        parse_displacement(indirect, forms);
    }
    parse_suffix(indirect, modification);

    if (!forms.has(Accept::indirect))
        return reject_operand_mode(forms);
    // *+AR1(4) gives the long field 0 << 11 | 1 << 8 | 4 = 0x0104. In the short form *+AR1(1) is 0
    // << 3 | 1 = 0x01, and *+AR1(0) turns into plain *AR1, 24 << 3 | 1 = 0xC1.
    const std::uint32_t field =
        forms.has(Accept::only_short) ? indirect.short_field() : indirect.long_field();
    return {Mode::indirect, Value::of(field), R_ABS, indirect};
}

// One name rather than an expression, which would take the % of *AR0% for an operator.
std::uint32_t OperandParser::parse_auxiliary_register() {
    const Value value = scanner_.at(TokenKind::identifier) ? evaluator_.evaluate_symbol() : Value{};
    if (value.register_class == RegisterClass::auxiliary)
        return value.bits - code_of(Register::AR0);
    if (value.is_register())
        report(Message::auxiliary_register_required);
    else
        reject_operand_mode(Accept::reg);
    // After an error the operand goes on as if it named AR0.
    return 0;
}

void OperandParser::parse_displacement(Indirect& indirect, Forms forms) {
    if (!scanner_.accept(TokenKind::open_paren)) {
        // A modification without parentheses means a step of one, so *AR0++ equals *AR0++(1).
        indirect.displacement = 1;
        return;
    }
    const Value value = evaluator_.evaluate();
    if (!value.is_absolute())
        report(Message::absolute_value_required);

    if (value.is_register()) {
        if (value.bits != code_of(Register::IR0) && value.bits != code_of(Register::IR1))
            report(Message::index_register_required);
        // The index register moves the code up by 8 or 16: *AR0++(IR1) is 4 + 16 = 20. The
        // displacement stays 0, which also lets it pass the check for short operands below.
        indirect.code +=
            value.bits == code_of(Register::IR1) ? Indirect::with_ir1 : Indirect::with_ir0;
    } else if (value.bits > max_displacement) {
        // A negative displacement ends up here too, since its bits compare as a large unsigned
        // number. The field keeps 0.
        report(Message::displacement_out_of_bounds);
    } else {
        indirect.displacement = value.bits;
    }
    scanner_.expect(TokenKind::close_paren, Message::close_paren_missing);
    if (forms.has(Accept::only_short) && indirect.displacement > 1)
        report(Message::displacement_must_be_0_or_1);
}

void OperandParser::parse_suffix(Indirect& indirect,
                                 std::optional<Indirect::Modification> written) {
    if (scanner_.accept(TokenKind::percent)) {
        // An empty optional compares less than any value, so only postfix forms pass. Adding the
        // difference of 2 keeps the index register: *AR0++(IR0)% goes from 12 to 14. A plain *AR0%
        // stays *AR0.
        if (written >= Indirect::postincrement)
            indirect.code += Indirect::postincrement_circular - Indirect::postincrement;
        else if (written)
            report(Message::invalid_circular);
    } else if (scanner_.at(TokenKind::identifier) && to_upper(scanner_.token().text[0]) == 'B') {
        // Only *ARn++(IR0), code 4 + 8 = 12, has a bit-reversed form.
        if (indirect.code == Indirect::postincrement + Indirect::with_ir0)
            indirect.code = Indirect::bit_reversed;
        else
            report(Message::invalid_bit_reversal);
        scanner_.next();
    }
}

Operand OperandParser::parse_direct_operand(Forms forms) {
    const Value address = evaluator_.evaluate();
    if (address.is_register())
        report(Message::register_converted);
    if (address.number() < 0)
        report(Message::positive_value_required);

    // Order matters when several forms are accepted: the low half of the address comes before a
    // branch target, and that before the page.
    if (forms.has(Accept::direct))
        return {Mode::direct, address, R_LOWWORD};
    if (forms.has(Accept::far_target))
        return far_target(address);
    if (forms.has(Accept::page))
        return {Mode::direct, address, R_HIGHWORD};
    return reject_operand_mode(forms);
}

Operand OperandParser::parse_value_operand(Forms forms) {
    const Value value = evaluator_.evaluate(floating_ ? FloatMode::single : FloatMode::rejected);
    if (value.is_register())
        return register_operand(value, forms);
    // A bare far target is taken only together with immediate; on its own it has to come through
    // read_address or with an at sign.
    if (forms.has(Accept::immediate))
        return immediate_operand(value, forms);
    if (forms.has(Accept::near_target))
        return relative_target(value, near_bits);
    return reject_operand_mode(forms);
}

Operand OperandParser::register_operand(const Value& value, Forms forms) {
    Operand operand{Mode::reg, value};
    if (const std::optional<Message> fault = register_fault(value, forms)) {
        report(*fault);
        const bool wants_address = fault == Message::auxiliary_register_required ||
                                   fault == Message::address_register_required;
        // The substitute is a register that the failed check would have let through, so the
        // encoder gets a usable number.
        operand.value.bits = code_of(wants_address ? Register::AR0 : Register::R0);
    }
    return forms.has(Accept::reg) ? operand : reject_operand_mode(forms);
}

// Returns just the first fault. Expansion registers are settled before all else: they are valid
// only where they are asked for, and there the remaining checks do not apply.
std::optional<Message> OperandParser::register_fault(const Value& value, Forms forms) const {
    using enum RegisterClass;
    const RegisterClass found = value.register_class;
    if (forms.has(Accept::only_expansion))
        return found == expansion ? std::nullopt
                                  : std::optional(Message::expansion_register_required);
    if (in_pair_ && found != extended)
        return Message::extended_register_required;
    if (floating_ && found != extended && found != extended_m71)
        return Message::invalid_operand_for_model;
    if (forms.has(Accept::only_auxiliary) && found != auxiliary)
        return Message::auxiliary_register_required;
    // Relies on the hardware codes from AR0 to SP lying next to each other, without a register
    // that is no address register between them.
    if (forms.has(Accept::only_address) &&
        (value.bits < code_of(Register::AR0) || value.bits > code_of(Register::SP)))
        return Message::address_register_required;

    const bool of_other_model =
        is_m71() ? found == interrupt_m61 : found == extended_m71 || found == interrupt_m71;
    if (of_other_model || found == expansion)
        return Message::invalid_operand_for_model;
    return std::nullopt;
}

Operand OperandParser::immediate_operand(Value value, Forms forms) {
    if (value.floating) {
        // The evaluator works in single precision, but the immediate field has 16 bits, so the
        // number is converted to the short format first.
        value.bits = checked_float(target::to_short_float(value.bits), diagnostics_);
        return {Mode::immediate, value, R_RELWORD};
    }
    if (floating_)
        report(Message::invalid_float);
    // Has to come before the check for an absolute value, because a branch target may be a
    // relocatable label.
    if (forms.has(Accept::far_target))
        return far_target(value);

    if (!value.is_absolute())
        report(Message::immediate_not_absolute);
    // Takes both readings of 16 bits, from -32768 to 65535: -1 and 0xFFFF fill the field with the
    // same bits.
    if (value.signed_bits() < std::numeric_limits<std::int16_t>::min() ||
        value.signed_bits() > std::numeric_limits<std::uint16_t>::max())
        report(Message::out_of_bounds);
    return {Mode::immediate, value, R_RELWORD};
}

Operand OperandParser::far_target(const Value& value) {
    if (value.negative ? !target::fits_signed(value.signed_bits(), far_bits)
                       : !value.fits(far_bits))
        report(Message::out_of_bounds);
    Operand operand =
        is_m71() ? relative_target(value, far_bits) : Operand{Mode::direct, value, R_REL24};
    // Has to follow the range checks, which need the sign. A displacement of -1 becomes 0x00FFFFFF
    // and leaves the operation bits above it alone.
    operand.value.bits &= target::low_mask(far_bits);
    return operand;
}

// The linker has to finish a displacement unless the target moves together with the branch.
Operand OperandParser::relative_target(Value value, unsigned width) {
    const Section& section = module_.sections.current();
    const bool branch_moves = section.kind != SectionKind::absolute;
    if (branch_moves && value.is_absolute()) {
        // A fixed target seen from a branch that moves: tying the value to the section lets the
        // linker correct the distance by as much as the section moves.
        value.base = Base::section;
        value.section = &section;
    } else if (value.base == Base::section && value.section == &section) {
        // Branch and target move together, so their distance is final and nothing is left to
        // relocate.
        value.base = Base::absolute;
    }

    // Counts from the next word, or from behind the delay slots. From 0x100 to 0x110 it is 0x110 -
    // 0x101 = 15, and 0x110 - 0x103 = 13 for a delayed branch.
    value.bits -= section.location + (delayed_ ? delay_slots : 1);
    if (!target::fits_signed(value.signed_bits(), width))
        report(Message::invalid_branch_displacement);
    if (width == near_bits)
        return {Mode::relative, value, branch_moves ? R_PCRWORD : R_RELWORD};
    return {Mode::relative, value, branch_moves ? R_PCRDISP24 : R_REL24};
}

// Names the forms that would have done, and goes on to the next operand.
Operand OperandParser::reject_operand_mode(Forms forms) {
    // These flags only qualify a form. Left in, they would defeat the exact comparisons below, and
    // an auxiliary register would not count as a plain register.
    forms.clear({Accept::nothing, Accept::only_auxiliary, Accept::only_short});
    const auto reject = [this](Message message, Mode substitute) {
        report(message);
        // Leaves the scanner where the next read looks for its comma, so one bad operand does not
        // cause errors in those behind it.
        scanner_.skip_to_comma();
        return Operand{substitute};
    };
    if (forms == Accept::reg)
        return reject(Message::register_required, Mode::reg);
    if (forms == Accept::indirect)
        return reject(Message::indirect_required, Mode::indirect);
    if (forms == Forms{Accept::reg, Accept::indirect})
        return reject(Message::register_or_indirect_required, Mode::reg);
    if (forms.has(Accept::near_target))
        return reject(Message::address_required, Mode::relative);
    if (forms.has({Accept::far_target, Accept::direct}))
        return reject(Message::address_required, Mode::direct);
    return reject(Message::incompatible_modes, Mode::reg);
}

} // namespace kavrin::assembler
