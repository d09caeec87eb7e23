#include "asm/labels.h"

namespace kavrin::assembler {
namespace {

void define_local_label(Pass& pass, std::uint32_t digit) {
    LocalLabels& labels = pass.module.local_labels;
    if (!pass.is_final())
        return labels.define(digit, pass.sections.location());

    LocalLabels::Label* label = labels.find(digit);
    if (label && std::exchange(label->defined_in_pass2, true))
        pass.report(Message::local_label_redefined);
    else if (!label || label->address != pass.sections.location())
        pass.report(Message::pass_conflict);
}

void confirm_label(Pass& pass, Symbol& symbol) {
    if (!symbol.is_defined())
        return pass.report(Message::both_ref_and_def);
    if (std::exchange(symbol.defined_this_pass, true))
        return pass.report(Message::duplicate_definition);
    if (!symbol.global)
        pass.entries.make_optional_entry(symbol, StorageClass::C_LABEL);

    const Value here = pass.sections.here();
    if (symbol.value.bits != here.bits || symbol.value.section != here.section) {
        pass.report(Message::pass_conflict);
        if (pass.options.debug)
            pass.assembly.console.print("pass conflict, p1=%ld, p2=%ld\n",
                                        symbol.value.signed_bits(), here.signed_bits());
    }
}

} // namespace

bool scan_label_field(Pass& pass) {
    Scanner& scanner = pass.scanner;
    Statement& statement = pass.statement;
    if (scanner.line().starts_with('*'))
        return false;
    scanner.next();
    if (scanner.at_end())
        return false;

    statement.parallel = scanner.accept(TokenKind::parallel);
    if (statement.parallel || !scanner.token_is_in_column_one())
        return true;

    if (scanner.at(TokenKind::identifier) || scanner.at(TokenKind::local_label)) {
        statement.pending =
            scanner.at(TokenKind::identifier) ? Statement::Label::name : Statement::Label::local;
        statement.label = scanner.token().text;
        scanner.skip_char(':');
    } else {
        pass.report(Message::illegal_label);
    }
    scanner.next();
    return true;
}

void define_statement_label(Pass& pass) {
    Statement& statement = pass.statement;
    const Statement::Label pending = std::exchange(statement.pending, Statement::Label::none);
    if (pending == Statement::Label::none)
        return;
    if (!statement.fields.address)
        statement.fields.address = pass.sections.location();
    if (pending == Statement::Label::local)
        define_local_label(pass, digit_value(statement.label.back()));
    else
        define_label(pass, statement.label);
}

void define_label(Pass& pass, std::string_view name) {
    Symbol& symbol = pass.symbols.enter(name, Use::definition);
    if (pass.is_final()) {
        confirm_label(pass, symbol);
    } else if (symbol.is_undefined()) {
        symbol.kind = SymbolKind::defined;
        symbol.value = pass.sections.here();
    }
}

bool take_label(Pass& pass) {
    return std::exchange(pass.statement.pending, Statement::Label::none) == Statement::Label::name;
}

} // namespace kavrin::assembler
