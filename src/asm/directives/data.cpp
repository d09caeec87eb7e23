// Directives that put values into a section. Each value takes a whole word, even that of a .byte;
// only .string and .field pack. Operands may refer forward, so pass 1 counts them without
// evaluating them.

#include "asm/directives/handlers.h"
#include "common/target/arithmetic.h"

#include <limits>

namespace kavrin::assembler {
namespace {

using Words = std::vector<Value>;

constexpr unsigned byte_bits = 8;
constexpr unsigned half_word_bits = 16;
constexpr unsigned word_bits = target::word_bits;

void begin_data(Pass& pass) {
    pass.sections.flush_partial_word();
    define_statement_label(pass);
    pass.scanner.next();
}

// The commas of [high, low] and of a function's arguments do not end an operand.
void skip_expression(Scanner& scanner) {
    int open_brackets = 0;
    for (; !scanner.at_end(); scanner.next()) {
        if (scanner.at(TokenKind::builtin))
            while (!scanner.at(TokenKind::close_paren) && !scanner.at_end())
                scanner.next_unsubstituted();
        else if (scanner.at(TokenKind::open_bracket))
            ++open_brackets;
        else if (scanner.at(TokenKind::comma) && open_brackets-- == 0)
            return;
    }
}

enum class Strings : bool { are_expressions, are_characters };

std::uint32_t count_values(Pass& pass, Strings strings) {
    Scanner& scanner = pass.scanner;
    begin_data(pass);
    std::uint32_t count = 0;
    do {
        const bool spelt_out = strings == Strings::are_characters && scanner.at(TokenKind::string);
        count += spelt_out ? scanner.token().text.size() : 1;
        skip_expression(scanner);
    } while (scanner.accept(TokenKind::comma) && !scanner.at_end());
    return count;
}

// A directive without any operand still takes a word.
template <class ReadValue>
Words read_values(Pass& pass, Strings strings, ReadValue read_value) {
    Scanner& scanner = pass.scanner;
    begin_data(pass);
    if (scanner.at_end()) {
        pass.report(Message::operand_missing);
        return Words(1);
    }
    Words values;
    do {
        if (strings == Strings::are_characters && scanner.at(TokenKind::string)) {
            for (const char c : scanner.token().text)
                values.push_back(Value::of(static_cast<std::int8_t>(c)));
            scanner.next();
        } else {
            values.push_back(read_value());
        }
    } while (!scanner.at_end() && scanner.expect_operand());
    return values;
}

void emit_words(Pass& pass, const Words& words, DataKind kind) {
    const bool lists_all = pass.lists_lines() && !pass.listing.settings.first_word_only.has(kind);
    for (const Value& word : words) {
        pass.statement.fields = {pass.sections.location(), word};
        if (!pass.statement.listed)
            pass.list_statement();
        else if (lists_all)
            pass.listing.list_word(pass.statement.line, pass.statement.fields);
        pass.sections.add_relocation({word, coff::RelocationType::R_RELLONG});
        pass.sections.emit_word(word.bits);
    }
}

Value read_integer(Pass& pass) {
    const Value value = pass.evaluator.evaluate(FloatMode::accepted);
    if (value.floating)
        pass.report(Message::float_not_valid);
    return value;
}

void check_width(Pass& pass, const Value& value, unsigned width) {
    if (width < word_bits && !value.is_absolute())
        pass.report(Message::relocatable_field_too_narrow);
    else if (!value.fits(width))
        pass.report(Message::value_truncated);
}

void emit_integers(Pass& pass, unsigned width, DataKind kind) {
    Words words = read_values(pass, Strings::are_characters, [&] {
        const Value value = read_integer(pass);
        check_width(pass, value, width);
        return value;
    });
    for (Value& word : words)
        word.bits &= target::low_mask(width);
    emit_words(pass, words, kind);
}

void emit_floats(Pass& pass, FloatMode mode) {
    const Words words = read_values(pass, Strings::are_expressions, [&] {
        const Value value = pass.evaluator.evaluate(mode);
        if (!value.floating)
            pass.report(Message::invalid_float);
        return value;
    });
    emit_words(pass, words, DataKind::words);
}

Value read_character(Pass& pass) {
    const Value value = read_integer(pass);
    check_width(pass, value, byte_bits);
    if (value.number() < std::numeric_limits<std::int8_t>::min())
        pass.report(Message::value_truncated);
    return value;
}

// The first character goes to the lowest byte.
Words pack_characters(const Words& characters) {
    Words words;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::size_t place = i % characters_per_word;
        if (place == 0)
            words.emplace_back();
        words.back().bits |= (characters[i].bits & target::low_mask(byte_bits))
                             << place * byte_bits;
    }
    return words;
}

unsigned read_field_width(Pass& pass) {
    if (pass.scanner.at_end() || !pass.scanner.expect_operand())
        return word_bits;
    const Value width = pass.evaluator.evaluate();
    if (width.is_absolute() && width.bits >= 1 && width.bits <= word_bits)
        return width.bits;
    pass.report(width.is_absolute() ? Message::out_of_bounds : Message::absolute_value_required);
    return word_bits;
}

// Pass 1 has no use for it.
Value read_field_value(Pass& pass) {
    if (pass.scanner.at_end())
        pass.report(Message::operand_missing);
    else if (pass.is_final())
        return read_integer(pass);
    skip_expression(pass.scanner);
    return {};
}

} // namespace

void count_integers(Pass& pass) {
    pass.sections.emit_words(0, count_values(pass, Strings::are_characters));
}

void count_floats(Pass& pass) {
    pass.sections.emit_words(0, count_values(pass, Strings::are_expressions));
}

void count_string(Pass& pass) {
    pass.sections.emit_words(0, string_words(count_values(pass, Strings::are_characters)));
}

void byte_directive(Pass& pass) {
    emit_integers(pass, byte_bits, DataKind::bytes);
}

void hword_directive(Pass& pass) {
    emit_integers(pass, half_word_bits, DataKind::half_words);
}

void word_directive(Pass& pass) {
    emit_integers(pass, word_bits, DataKind::words);
}

void float_directive(Pass& pass) {
    emit_floats(pass, FloatMode::single);
}

void ieee_directive(Pass& pass) {
    if (pass.module.model != target::Model::m71)
        pass.report(Message::invalid_opcode_for_model);
    emit_floats(pass, FloatMode::ieee);
}

void string_directive(Pass& pass) {
    const Words characters =
        read_values(pass, Strings::are_characters, [&] { return read_character(pass); });
    emit_words(pass, pack_characters(characters), DataKind::strings);
}

// .field value [, width]      Fields fill a word from bit 0 up, and never straddle two.
void field_directive(Pass& pass) {
    Sections& sections = pass.sections;
    pass.scanner.next();
    Value value = read_field_value(pass);
    const unsigned width = read_field_width(pass);
    check_width(pass, value, width);

    sections.make_room_for_field(width);
    pass.statement.fields.address = sections.location();
    define_statement_label(pass);
    sections.add_relocation({value, coff::RelocationType::R_RELLONG});
    value.bits = sections.add_field_bits(value.bits & target::low_mask(width), width);
    pass.statement.fields.value = value;
}

} // namespace kavrin::assembler
