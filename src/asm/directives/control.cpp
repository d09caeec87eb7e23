// Directives that steer the assembly as a whole: copy files, the end, the model, and the messages
// that a source gives of its own.

#include "asm/directives/handlers.h"
#include "asm/module/predefined.h"

namespace kavrin::assembler {
namespace {

constexpr std::size_t max_copy_depth = 10;

bool open_copy_file(Pass& pass) {
    Scanner& scanner = pass.scanner;
    if (pass.input.in_macro() || pass.blocks.running_loops() > 0)
        return scanner.fail(Message::copy_in_macro_or_loop);
    if (pass.input.copy_depth() == max_copy_depth) {
        pass.copy_stack_overflowed = true;
        return scanner.fail(Message::too_many_copy_files);
    }

    std::optional<std::string> name = scanner.scan_file_name();
    if (!name)
        return false;
    const SourceFile* file =
        pass.assembly.files.open_include_file(*name, pass.input.file(), SourceFiles::Mode::text);
    if (!file)
        return scanner.fail(Message::cannot_open_copy_file);
    // A file that copies itself n times would otherwise be read n^10 times.
    if (pass.copy_stack_overflowed && pass.input.is_reading(*file))
        return scanner.fail(Message::too_many_copy_files);

    define_statement_label(pass);
    pass.list_statement();
    pass.input.push_copy_file(*file, std::move(*name));
    return true;
}

std::string message_operand(Scanner& scanner) {
    scanner.next();
    if (scanner.at(TokenKind::string))
        return std::string(scanner.token().text);
    scanner.report(Message::string_required);
    return " ";
}

void show_user_message(Pass& pass, std::string_view kind) {
    const std::string text = message_operand(pass.scanner);
    const SourcePosition& position = pass.statement.line.position;
    pass.list_statement();
    pass.listing.write_line(format(" ********* USER %s  -  %s", kind, text));
    pass.assembly.console.print("\"%s\" line %u: ** USER %s **\n  %s\n\n", position.file_name,
                                position.line, kind, text);
}

} // namespace

void copy_directive(Pass& pass) {
    open_copy_file(pass);
}

// As .copy, but the file is not listed.
void include_directive(Pass& pass) {
    if (open_copy_file(pass))
        pass.input.set_file_listed(false);
}

void end_directive(Pass& pass) {
    pass.ended = true;
}

// .version 61 or 71
void version_directive(Pass& pass) {
    pass.scanner.next();
    const int number = static_cast<std::uint16_t>(pass.evaluator.evaluate().bits);
    if (pass.instruction_seen && number != static_cast<int>(pass.module.model))
        pass.report(Message::version_changed);
    else
        select_model(pass.module, check_model(number), pass.options);
}

void user_error_directive(Pass& pass) {
    show_user_message(pass, "ERROR");
    pass.listing.link_message(pass.statement.line.position);
    ++pass.error_count;
}

void user_warning_directive(Pass& pass) {
    show_user_message(pass, "WARNING");
    pass.listing.link_message(pass.statement.line.position);
    ++pass.warning_count;
}

void user_message_directive(Pass& pass) {
    show_user_message(pass, "MESSAGE");
}

} // namespace kavrin::assembler
