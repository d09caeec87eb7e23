/*
 * Takes one statement through a pass: label field, operation, then finish_statement(), which runs
 * even when the label field fails. A scanned label stays pending until the operation's branch
 * rejects or defines it.
 */
#include "asm/statement.h"

#include "asm/directives/handlers.h"
#include "asm/instructions.h"
#include "asm/labels.h"

namespace kavrin::assembler {
namespace {

void reject_local_label(Pass& pass) {
    if (pass.statement.pending == Statement::Label::local) {
        pass.report(Message::illegal_local_label);
        pass.statement.pending = Statement::Label::none;
    }
}

void process_directive(Pass& pass, const Directive& directive) {
    reject_local_label(pass);
    // A null handler means nothing to do in this pass; the label is defined either way, after the
    // handler.
    if (const Handler handler = pass.is_final() ? directive.pass2 : directive.pass1)
        handler(pass);
    define_statement_label(pass);
}

void process_macro_call(Pass& pass, Macro& macro) {
    reject_local_label(pass);
    // Comes before the expansion, whose statements would otherwise be reached first.
    define_statement_label(pass);
    invoke_macro(pass, macro);
}

void process_operation(Pass& pass) {
    if (pass.scanner.at_end())
        return define_statement_label(pass);

    // An instruction takes precedence over a directive, and both over a macro.
    const Operation operation = pass.current_operation();
    if (operation.mnemonic)
        process_instruction(pass, *operation.mnemonic);
    else if (operation.directive)
        process_directive(pass, *operation.directive);
    else if (operation.macro)
        process_macro_call(pass, *operation.macro);
    else
        pass.report(Message::invalid_opcode);
}

} // namespace

void process_statement(Pass& pass) {
    if (scan_label_field(pass)) {
        process_operation(pass);
        if (pass.is_final()) {
            pass.scanner.next();
            check_trailing_operands(pass);
        }
    }
    pass.finish_statement();
}

} // namespace kavrin::assembler
