/*
 * Gathers the text of macro definitions and keeps a table of macros by name, with either their
 * text or the library member that holds it.
 */
#include "asm/source/macro_table.h"

namespace kavrin::assembler {
namespace {

constexpr std::string_view header_keyword = " .MACRO ";

// Both spellings count: .ENDM and $ENDM.
bool is_directive(std::string_view operation, std::string_view keyword) {
    // The prefix test also keeps substr(1) from being reached with an empty operation, where it
    // would throw.
    return (operation.starts_with('.') || operation.starts_with('$')) &&
           equals_ignoring_case(operation.substr(1), keyword);
}

} // namespace

bool is_macro_directive(std::string_view operation) {
    return is_directive(operation, "MACRO");
}

// Name "add" with parameters "a,b" gives "ADD .MACRO a,b", from which parameters_of() gets "a,b"
// back.
DefinitionText::DefinitionText(std::string_view name, std::string_view parameters)
    : text_(format("%s%s%s\n", to_upper(name), header_keyword, parameters)) {}

std::string_view DefinitionText::parameters_of(std::string_view header) {
    return header.substr(header.find(header_keyword) + header_keyword.size());
}

void DefinitionText::add_line(std::string_view line, std::string_view operation) {
    text_.append(line) += '\n';
    if (is_macro_directive(operation))
        ++open_definitions_;
    else if (is_directive(operation, "ENDM"))
        --open_definitions_;
}

void MacroTable::define(std::string_view name, std::string definition) {
    // Must come before the move below, which takes the text away. Defining a name again replaces
    // its table entry.
    copy_to_macro_file(definition);
    macros_[name] = {std::string(name), definitions_.emplace_back(std::move(definition))};
}

void MacroTable::enter_library_member(std::string_view name, std::string_view member) {
    macros_[name] = {.name = std::string(name), .library_member = member};
}

void MacroTable::copy_to_macro_file(std::string_view text) {
    if (macro_file_)
        macro_file_->write(text);
}

} // namespace kavrin::assembler
