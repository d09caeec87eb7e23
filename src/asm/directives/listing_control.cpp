// Directives that shape the listing.

#include "asm/directives/handlers.h"

#include <limits>

namespace kavrin::assembler {
namespace {

constexpr std::size_t max_title_length = 64;
constexpr int min_page_width = 80;
constexpr int max_page_width = 200;
constexpr int max_tab_width = 40;

bool apply_option(Pass& pass, char letter) {
    ListingSettings& settings = pass.listing.settings;
    switch (to_upper(letter)) {
    case 'A': settings.list_all = true; break;
    case 'B': settings.first_word_only.set(DataKind::bytes); break;
    case 'D':
    case 'H':
    case 'W': settings.first_word_only.set(DataKind::half_words); break;
    case 'L': settings.first_word_only.set(DataKind::words); break;
    case 'T': settings.first_word_only.set(DataKind::strings); break;
    case 'F': settings.first_word_only = {}; break;
    case 'X': pass.assembly.cross_reference = true; break;
    case 'M': break;
    case 'N':
        pass.input.set_file_listed(false);
        pass.statement.listed = true;
        break;
    default: return false;
    }
    return true;
}

// Ends a line that is listed only to show what is wrong with it.
void hide_unless_faulty(Pass& pass) {
    pass.scanner.next();
    check_trailing_operands(pass);
    pass.statement.listed = !pass.diagnostics.has_message();
}

void step_list_counter(Pass& pass, int step) {
    ListingSettings& settings = pass.listing.settings;
    settings.list_counter = static_cast<std::int8_t>(settings.list_counter + step);
    pass.input.set_file_listed(settings.list_counter > 0);
    if (!settings.list_all)
        hide_unless_faulty(pass);
}

// 0 after an error.
int range_operand(Pass& pass, int lowest, int highest) {
    pass.scanner.next();
    const Value value = pass.evaluator.evaluate();
    if (value.is_register())
        pass.report(Message::register_converted);
    const int number = static_cast<std::int16_t>(value.bits);
    if (value.is_absolute() && number >= lowest && number <= highest)
        return number;
    pass.report(value.is_absolute() ? Message::setting_out_of_range : Message::invalid_expression);
    return 0;
}

} // namespace

// .option letter [, letter]...      Of a longer word, the first letter counts.
void option_directive(Pass& pass) {
    Scanner& scanner = pass.scanner;
    do {
        scanner.next();
        if (!scanner.at(TokenKind::identifier) || !apply_option(pass, scanner.token().text.front()))
            return pass.report(Message::invalid_option);
        scanner.next();
        if (!scanner.at(TokenKind::comma))
            check_trailing_operands(pass);
    } while (!scanner.at_end());
}

void list_directive(Pass& pass) {
    step_list_counter(pass, +1);
}

void nolist_directive(Pass& pass) {
    step_list_counter(pass, -1);
}

void page_directive(Pass& pass) {
    if (pass.lists_lines())
        pass.listing.break_page();
    hide_unless_faulty(pass);
}

void title_directive(Pass& pass) {
    Scanner& scanner = pass.scanner;
    scanner.next();
    if (!scanner.at(TokenKind::string))
        return pass.report(Message::string_required);
    if (scanner.token().text.size() > max_title_length)
        pass.report(Message::string_too_long);
    pass.listing.settings.title = scanner.token().text.substr(0, max_title_length);
    hide_unless_faulty(pass);
}

void length_directive(Pass& pass) {
    const int lines = range_operand(pass, 0, std::numeric_limits<std::int16_t>::max());
    pass.listing.settings.page_length = lines != 0 ? lines : ListingSettings::default_page_length;
}

void width_directive(Pass& pass) {
    const int columns = range_operand(pass, min_page_width, max_page_width);
    pass.listing.settings.page_width = columns != 0 ? columns : ListingSettings::default_page_width;
}

void tab_directive(Pass& pass) {
    pass.listing.settings.tab_width = range_operand(pass, 0, max_tab_width);
}

} // namespace kavrin::assembler
