#include "asm/isa/three_operand.h"

#include <limits>

namespace kavrin::assembler {
namespace {

enum class Form : std::uint8_t { reg = 1, stepping = 2, offset = 4, immediate = 8 };

enum class WordFormat : std::uint8_t { first, second, second_swapped };

struct Layout {
    Form first;
    Form second;
    WordFormat format;
    std::uint32_t type;
};

// In order of preference.
constexpr Layout layouts[] = {
    {Form::reg, Form::reg, WordFormat::first, 0},
    {Form::reg, Form::stepping, WordFormat::first, 1},
    {Form::stepping, Form::reg, WordFormat::first, 2},
    {Form::stepping, Form::stepping, WordFormat::first, 3},
    {Form::immediate, Form::reg, WordFormat::second, 0},
    {Form::offset, Form::reg, WordFormat::second, 1},
    {Form::immediate, Form::offset, WordFormat::second, 2},
    {Form::offset, Form::offset, WordFormat::second, 3},
    {Form::reg, Form::immediate, WordFormat::second_swapped, 0},
    {Form::reg, Form::offset, WordFormat::second_swapped, 1},
    {Form::offset, Form::immediate, WordFormat::second_swapped, 2},
};

constexpr int type_shift = 21;
constexpr std::uint32_t second_format_bit = 1 << 28;
constexpr std::uint32_t max_offset = 31;

Flags<Form> indirect_forms(const Indirect& indirect, OperandParser& operands) {
    Flags<Form> forms;
    forms.set(Form::stepping, indirect.displacement <= 1);
    forms.set(Form::offset,
              indirect.displacement <= max_offset &&
                  (indirect.code == Indirect::add || indirect.code == Indirect::plain));
    if (!forms.empty())
        return forms;
    operands.report(Message::displacement_out_of_bounds);
    return Form::stepping;
}

Flags<Form> source_forms(const Operand& source, OperandParser& operands) {
    if (source.is(Mode::reg))
        return Form::reg;
    if (source.is(Mode::indirect))
        return indirect_forms(source.indirect, operands);
    if (!source.is(Mode::immediate) || operands.floating()) {
        operands.report(Message::incompatible_modes);
        return {};
    }
    const auto number = static_cast<std::int16_t>(source.bits());
    if (number < std::numeric_limits<std::int8_t>::min() ||
        number > std::numeric_limits<std::uint8_t>::max())
        operands.report(Message::out_of_bounds);
    return Form::immediate;
}

std::uint32_t source_field(const Operand& source, Form form) {
    const Indirect& indirect = source.indirect;
    switch (form) {
    case Form::stepping: return indirect.short_field();
    case Form::offset: return indirect.displacement << 3 | indirect.auxiliary;
    default: return static_cast<std::uint8_t>(source.bits());
    }
}

} // namespace

std::uint32_t encode_three_operand(const Operand& first, const Operand& second, Flags<Trait> traits,
                                   OperandParser& operands) {
    const Flags<Form> first_forms = source_forms(first, operands);
    const Flags<Form> second_forms = source_forms(second, operands);
    for (const Layout& layout : layouts) {
        const bool swapped = layout.format == WordFormat::second_swapped;
        if (!first_forms.has(layout.first) || !second_forms.has(layout.second) ||
            (swapped && !traits.has(Trait::commutative)))
            continue;

        std::uint32_t low = source_field(first, layout.first);
        std::uint32_t high = source_field(second, layout.second);
        if (swapped)
            std::swap(low, high);
        const std::uint32_t fields = layout.type << type_shift | high << 8 | low;
        if (layout.format == WordFormat::first)
            return fields;
        if (!operands.is_m71())
            operands.report(Message::incompatible_modes);
        return second_format_bit | fields;
    }
    operands.report(Message::incompatible_modes);
    return 0;
}

} // namespace kavrin::assembler
