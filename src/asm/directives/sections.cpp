// Directives that choose a section, reserve room in one, or pad it.

#include "asm/directives/handlers.h"

#include <limits>

namespace kavrin::assembler {
namespace {

constexpr int alignment_power = 5;
constexpr std::uint32_t nop_word = 0x0C800000;
constexpr std::uint32_t branch_word = 0x6A000000; // BU, still without its displacement
constexpr std::uint32_t branch_cycles = 4;
constexpr unsigned max_space_bits = 24;

void show_location(Pass& pass) {
    pass.statement.fields.address = pass.sections.location();
}

bool switch_section(Pass& pass, SectionKind kind, std::string_view name) {
    pass.module.local_labels.close_block();
    const bool is_first = pass.sections.select(kind, name, pass.diagnostics);
    show_location(pass);
    return is_first;
}

bool next_is_quoted_name(Scanner& scanner) {
    scanner.next();
    return scanner.at(TokenKind::string) || scanner.fail(Message::string_required);
}

bool next_is_section_name(Scanner& scanner) {
    scanner.next();
    return scanner.at(TokenKind::string) || scanner.at(TokenKind::identifier) ||
           scanner.fail(Message::symbol_required);
}

void warn_of_long_name(Pass& pass) {
    if (pass.scanner.token().text.size() > coff::short_name_length)
        pass.report(Message::symbol_truncated);
}

bool another_operand_follows(Scanner& scanner) {
    scanner.next();
    return scanner.expect_operand();
}

bool sum_fits(std::uint32_t a, std::uint32_t b) {
    return b <= std::numeric_limits<std::uint32_t>::max() - a;
}

void reserve(Pass& pass, const Value& size) {
    if (size.negative)
        pass.report(Message::positive_value_required);
    else if (!sum_fits(pass.sections.location(), size.bits))
        pass.report(Message::invalid_expression);
    else
        pass.sections.current().location += size.bits;
}

} // namespace

void text_directive(Pass& pass) {
    switch_section(pass, SectionKind::text, ".text");
}

void data_directive(Pass& pass) {
    switch_section(pass, SectionKind::data, ".data");
}

// .sect "name"
void sect_directive(Pass& pass) {
    if (!next_is_quoted_name(pass.scanner))
        return;
    warn_of_long_name(pass);
    switch_section(pass, SectionKind::named, pass.scanner.token().text);
}

// .asect "name", address
void asect_directive(Pass& pass) {
    if (!next_is_quoted_name(pass.scanner) ||
        !switch_section(pass, SectionKind::absolute, pass.scanner.token().text) ||
        !another_operand_follows(pass.scanner))
        return;
    const Value address = pass.evaluator.evaluate();
    Section& section = pass.sections.current();
    if (!pass.options.absolute_listing)
        section.location = section.start_address = address.bits;
    show_location(pass);
}

// .bss symbol, size
void bss_directive(Pass& pass) {
    Scanner& scanner = pass.scanner;
    scanner.next();
    if (!scanner.at(TokenKind::identifier))
        return pass.report(Message::symbol_required);

    Section& interrupted = pass.sections.current();
    pass.sections.select(SectionKind::uninitialized, ".bss", pass.diagnostics);
    show_location(pass);
    define_statement_label(pass);
    define_label(pass, scanner.token().text);
    if (another_operand_follows(scanner))
        reserve(pass, pass.evaluator.evaluate_size());
    pass.sections.select(interrupted);
    check_trailing_operands(pass);
}

// label .usect "name", size [, alignment]      The alignment has no effect.
void usect_directive(Pass& pass) {
    Scanner& scanner = pass.scanner;
    if (!next_is_section_name(scanner))
        return;
    warn_of_long_name(pass);

    Section& interrupted = pass.sections.current();
    pass.sections.select(SectionKind::uninitialized, scanner.token().text, pass.diagnostics);
    if (another_operand_follows(scanner)) {
        const Value size = pass.evaluator.evaluate_size();
        if (!scanner.at_end() && scanner.expect_operand() &&
            !pass.evaluator.evaluate().is_absolute())
            pass.report(Message::absolute_value_required);
        if (pass.statement.pending == Statement::Label::none)
            pass.report(Message::label_required);
        show_location(pass);
        define_statement_label(pass);
        reserve(pass, size);
    }
    pass.sections.select(interrupted);
}

// .sblock name [, name]...
void sblock_directive(Pass& pass) {
    Scanner& scanner = pass.scanner;
    do {
        if (!next_is_section_name(scanner))
            return;
        Section* section = pass.sections.find(scanner.token().text);
        if (!section)
            return pass.report(Message::section_not_found);
        section->blocked = true;
        scanner.next();
    } while (scanner.at(TokenKind::comma));
    check_trailing_operands(pass);
}

// .setsect "name", address
void setsect_directive(Pass& pass) {
    if (!pass.options.absolute_listing)
        return pass.report(Message::absolute_listing_only);
    if (!next_is_section_name(pass.scanner))
        return;
    const std::string name(pass.scanner.token().text);
    if (!another_operand_follows(pass.scanner))
        return;
    const std::optional<std::uint32_t> address = pass.evaluator.evaluate_address();
    if (address && !pass.is_final())
        pass.sections.place(name, *address);
}

void even_directive(Pass& pass) {
    pass.sections.flush_partial_word();
    show_location(pass);
}

// The padding is code, so that execution can run through it; a long one is branched over.
void align_directive(Pass& pass) {
    even_directive(pass);
    Sections& sections = pass.sections;
    std::uint32_t pad = (0 - sections.location()) % (1 << alignment_power);
    if (pad > branch_cycles)
        sections.emit_word(branch_word + --pad);
    sections.emit_words(nop_word, pad);
    sections.current().alignment_power = alignment_power;
}

// .space size
void space_directive(Pass& pass) {
    even_directive(pass);
    define_statement_label(pass);
    pass.scanner.next();
    const Value size = pass.evaluator.evaluate_size();
    if (size.is_absolute() && size.defined && !size.negative && size.fits(max_space_bits) &&
        sum_fits(pass.sections.location(), size.bits))
        pass.sections.emit_words(0, size.bits);
    else
        pass.report(Message::invalid_expression);
    check_trailing_operands(pass);
}

} // namespace kavrin::assembler
