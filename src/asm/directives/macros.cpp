// Defining and calling macros. A call makes the macro's text the input, and its parameters local
// substitution symbols; from there on, the body is assembled like any other lines.

#include "asm/directives/handlers.h"
#include "asm/directives/skip_block.h"
#include "asm/limits.h"

namespace kavrin::assembler {
namespace {

using Text = SubstitutionTable::Text;

constexpr std::size_t max_arguments = 32;
constexpr std::size_t max_argument_length = 200;

struct Argument {
    std::string text;
    bool quoted = false;
};

Argument read_argument(Scanner& scanner) {
    Argument argument;
    for (;;) {
        const std::string_view rest = scanner.rest();
        const std::string_view plain = rest.substr(0, rest.find_first_of(",;\""));
        argument.text += plain;
        scanner.skip(plain.size());
        if (!scanner.rest().starts_with('"'))
            break;
        scanner.next_unsubstituted();
        argument.text += scanner.token().text;
        argument.quoted = true;
    }
    if (argument.text.size() > max_argument_length) {
        scanner.report(Message::substitution_too_long);
        argument.text.resize(max_argument_length);
    }
    argument.text = std::string(trim_back(trim_front(argument.text)));
    return argument;
}

// Arguments are taken as they are written, not as tokens.
std::vector<Argument> parse_macro_arguments(Scanner& scanner) {
    std::vector<Argument> arguments;
    scanner.skip_blanks();
    if (scanner.rest().empty() || scanner.rest().starts_with(';'))
        return arguments;
    do
        arguments.push_back(read_argument(scanner));
    while (scanner.skip_char(','));

    if (arguments.size() > max_arguments) {
        scanner.report(Message::too_many_locals);
        arguments.resize(max_arguments);
    }
    return arguments;
}

// A parameter that is no name is left empty.
std::vector<std::string> read_parameter_names(Scanner& scanner) {
    std::vector<std::string> names;
    scanner.skip(scanner.line().size() - DefinitionText::parameters_of(scanner.line()).size());
    scanner.next_unsubstituted();
    while (!scanner.at_end()) {
        const bool is_name =
            scanner.at(TokenKind::identifier) || scanner.fail(Message::invalid_parameter);
        names.emplace_back(is_name ? scanner.token().text : "");
        scanner.next_unsubstituted();
        if (scanner.at(TokenKind::comma))
            scanner.next_unsubstituted();
        else if (!scanner.at_end())
            scanner.report(Message::comma_missing);
    }
    return names;
}

// One value for each parameter; the last also takes the arguments that are left over. All are
// found before any is bound, so that no argument can name a parameter of its own call.
std::vector<Text> parameter_values(const SubstitutionTable& substitutions,
                                   std::vector<Argument> arguments, std::size_t parameters) {
    arguments.resize(std::max(arguments.size(), parameters));
    std::vector<Text> values;
    for (Argument& argument : arguments) {
        if (values.size() == parameters) {
            values.back() = std::make_shared<std::string>(*values.back() + ',' + argument.text);
            continue;
        }
        const Text* named = argument.quoted ? nullptr : substitutions.find(argument.text);
        values.push_back(named ? *named : std::make_shared<std::string>(std::move(argument.text)));
    }
    return values;
}

bool define_local_symbol(Pass& pass, std::string_view name, Text text) {
    if (pass.substitutions.scope_is_full())
        return pass.scanner.fail(Message::too_many_locals);
    if (!pass.substitutions.define_local(name, std::move(text)))
        pass.report(Message::local_redefined);
    return true;
}

// The statement is the macro's header line.
void bind_parameters(Pass& pass, std::vector<Argument> arguments) {
    const std::vector<std::string> names = read_parameter_names(pass.scanner);
    if (names.empty()) {
        if (!arguments.empty())
            pass.report(Message::no_parameters);
        return;
    }
    std::vector<Text> values =
        parameter_values(pass.substitutions, std::move(arguments), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && !define_local_symbol(pass, names[i], std::move(values[i])))
            return;
}

// Going on would take a macro that calls itself twice through 2^32 calls.
void abandon_expansions(Pass& pass) {
    pass.report(Message::macro_nesting_exceeded);
    pass.blocks.abandon_from_macro_depth(1);
    while (pass.input.in_macro())
        pass.end_expansion();
}

bool read_definition_line(Pass& pass) {
    pass.finish_statement();
    return !(pass.input.in_macro() && pass.input.exhausted()) && pass.read_source_line();
}

} // namespace

// name .macro [parameter, ...]
void macro_directive(Pass& pass) {
    if (!take_label(pass))
        return pass.report(Message::missing_macro_name);
    const std::string name = pass.statement.label;
    Scanner& scanner = pass.scanner;
    DefinitionText definition(name, scanner.rest());
    while (!definition.is_complete() && read_definition_line(pass))
        if (pass.input.in_macro() || !DefinitionText::is_dropped(scanner.line()))
            definition.add_line(scanner.line(), scanner.read_opcode_field());

    if (!definition.is_complete())
        pass.report(Message::missing_endm);
    pass.macros.define(name, definition.take());
}

void invoke_macro(Pass& pass, Macro& macro) {
    std::vector<Argument> arguments = parse_macro_arguments(pass.scanner);
    // What loading a library member reports belongs to the call.
    const bool is_defined = !macro.definition.empty() || load_library_macro(pass, macro);
    pass.finish_statement();
    if (!is_defined)
        return;
    if (pass.input.macro_depth() == max_macro_depth)
        return abandon_expansions(pass);

    pass.input.push_expansion(macro.definition);
    pass.substitutions.open_scope();
    pass.read_source_line();
    pass.statement.listed = true;
    bind_parameters(pass, std::move(arguments));
}

void endm_directive(Pass& pass) {
    if (!pass.input.in_macro())
        return pass.report(Message::unexpected_endm);
    pass.statement.listed = true;
    pass.end_expansion();
}

void mexit_directive(Pass& pass) {
    if (!pass.input.in_macro())
        pass.report(Message::mexit_outside_macro);
    else if (skip_block(pass, SkipTo::endm, false))
        endm_directive(pass);
}

// .var name [, name]...
void var_directive(Pass& pass) {
    if (!pass.input.in_macro())
        return pass.report(Message::var_outside_macro);
    Scanner& scanner = pass.scanner;
    do {
        scanner.next_unsubstituted();
        if (!scanner.at(TokenKind::identifier))
            pass.report(Message::invalid_macro_variable);
        else if (!define_local_symbol(pass, scanner.token().text, std::make_shared<std::string>()))
            return;
        scanner.next_unsubstituted();
    } while (scanner.at(TokenKind::comma));
    if (!scanner.at_end())
        pass.report(Message::invalid_macro_variable);
}

} // namespace kavrin::assembler
