/*
 * Builds operands in which the assembly text and the description always come from the same
 * arguments, so the post-pass never has to parse text. Every constructor goes through
 * `make_operand`, and the two indirect forms share `make_indirect`, which places signs and the
 * update marks. They differ in `short_form`, which decides whether an operand can be part of a
 * parallel pair.
 */
#include "codegen/emit/operand.h"

#include "common/host/format.h"

#include <cstdlib>

namespace kavrin::codegen {
namespace {

using Kind = OperandDesc::Kind;

Operand make_operand(Kind kind, std::string text) {
    Operand operand;
    operand.text = std::move(text);
    operand.desc.kind = kind;
    return operand;
}

// `step` is the displacement or index in parentheses, or empty where the form implies it.
Operand make_indirect(Register base, bool negative, std::string_view step, Update update) {
    const std::string_view sign = negative ? "-" : "+";
    const std::string_view name = register_name(base);
    Operand operand = make_operand(Kind::indirect, "*");
    if (update == Update::before) {
        operand.text.append(sign).append(sign).append(name);
    } else if (update == Update::after) {
        operand.text.append(name).append(sign).append(sign);
    } else {
        // Without an update, the sign appears only next to a step: FP with -2 gives `*-FP(2)`,
        // while a displacement of 0 gives plain `*FP`.
        operand.text.append(step.empty() ? "" : sign).append(name);
    }
    operand.text.append(step);
    operand.desc.reg = base;
    operand.desc.modifies = update != Update::none;
    return operand;
}

} // namespace

Operand register_operand(Register reg) {
    Operand operand = make_operand(Kind::reg, std::string(register_name(reg)));
    operand.desc.reg = reg;
    return operand;
}

Operand immediate_operand(std::int32_t value) {
    Operand operand = make_operand(Kind::immediate, std::to_string(value));
    operand.decimal = value;
    return operand;
}

// `decimal` stays empty, so code that looks for a known value, such as the compare with 0, treats
// a hex immediate as unknown. The leading 0 keeps a value like `ffh` from reading as a name.
Operand hex_operand(std::uint32_t value) {
    return make_operand(Kind::immediate, format("0%xh", value));
}

Operand float_operand(std::string_view text) {
    return make_operand(Kind::immediate, std::string(text));
}

Operand direct_operand(std::string_view name, std::int32_t offset) {
    return offset == 0 ? make_operand(Kind::direct, format("@%s", name))
                       : element_operand(name, offset);
}

Operand element_operand(std::string_view name, std::int32_t offset) {
    return make_operand(Kind::direct, format("@%s+%d", name, offset));
}

Operand const_pool_operand(std::int32_t index) {
    return element_operand("CONST", index);
}

Operand indirect_operand(Register base, std::int32_t displacement, Update update) {
    // An update without a written step moves the base by 1; without an update, no step means 0. So
    // 1 with `before` gives `*++AR0`, -3 with `after` gives `*AR0--(3)`, and 1 without an update
    // must be spelled out as `*+AR0(1)`. That last one still counts as short, since its magnitude
    // is 1.
    const std::int32_t magnitude = std::abs(displacement);
    const std::int32_t implied = update == Update::none ? 0 : 1;
    const std::string step = magnitude == implied ? "" : format("(%d)", magnitude);
    Operand operand = make_indirect(base, displacement < 0, step, update);
    operand.desc.short_form = magnitude == implied || magnitude == 1;
    return operand;
}

// An index register always fits the short form, whatever value it holds at run time.
Operand indexed_operand(Register base, Register index, bool subtracted, Update update) {
    Operand operand = make_indirect(base, subtracted, format("(%s)", register_name(index)), update);
    operand.desc.index = index;
    operand.desc.short_form = true;
    return operand;
}

} // namespace kavrin::codegen
