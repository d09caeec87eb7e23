/*
 * Sets up the state of an assembly and of a pass, and feeds the source to the scanner a line at a
 * time. read_source_line() leaves inputs that have run out, resets the statement and starts the
 * scanner on the new line. Listing and messages then work from that statement, so they must come
 * before the next line is read.
 */
#include "asm/pass.h"

#include "asm/expr/forced_substitution.h"
#include "asm/module/predefined.h"
#include "asm/source/long_lines.h"
#include "common/host/files.h"

#include <cerrno>

namespace kavrin::assembler {
namespace {

const SourceFile& open_source(SourceFiles& files, const std::string& name) {
    const SourceFile* source = files.open(name, SourceFiles::Mode::text);
    if (!source)
        throw FatalError{
            // errno still holds the reason of the failed open, as nothing else is called in
            // between.
            format("\n>> cannot open source file : %s (%s)\n", name, host_reason(errno))};
    return *source;
}

} // namespace

// Members are initialized in the order of their declaration, so files has to be declared before
// source, which is opened through it.
Assembly::Assembly(const Options& options, Console& console)
    : options(options), console(console),
      letter_case(options.fold_case ? LetterCase::folded : LetterCase::significant),
      files(options.include_dirs), source(open_source(files, options.source_name)),
      module(letter_case), cross_reference(options.cross_reference) {
    make_registers(module.symbols);
}

Pass::Pass(Assembly& assembly, Listing& listing, TextOutput* macro_file)
    : assembly(assembly), options(assembly.options), module(assembly.module),
      sections(module.sections), symbols(module.symbols), listing(listing),
      input(assembly.source, options.source_name), macros(macro_file),
      substitutions(assembly.letter_case), scanner(diagnostics, substitutions),
      evaluator(scanner, diagnostics, module, substitutions), entries(options.keep_local_symbols),
      debug(entries, sections, diagnostics, assembly.letter_case) {
    select_model(module, options.model, options);
}

bool Pass::read_source_line() {
    // Several inputs can end at once. When a macro is called on the last line of a copy file, its
    // expansion is ended first, then the copy file is left, and reading goes on in the file that
    // copied it.
    while (input.exhausted()) {
        if (input.in_macro())
            end_expansion();
        else if (input.copy_depth() > 0)
            input.pop_copy_file();
        else
            return false;
    }
    std::string_view line = input.take_line();
    // Lines of a macro are not cut to the maximum length; those read straight from a file are.
    if (!input.in_macro()) {
        const CutLine cut = cut_to_line_length(line);
        line = cut.kept;
        if (cut.report)
            report(*cut.report);
    }
    module.remembered.next_line();
    symbols.set_position(input.position());

    // One macro with two running loops inside gives a depth of 3.
    statement.line = {input.position(), input.macro_depth() + blocks.running_loops(), line};
    statement.pending = Statement::Label::none;
    statement.parallel = statement.listed = false;
    statement.fields.address.reset();
    statement.fields.value.reset();
    scanner.start(after_forced_substitution(line), input.expansion_number());
    return true;
}

std::string_view Pass::after_forced_substitution(std::string_view line) {
    if (!input.in_macro() || line.find(':') == line.npos)
        return line;
    // The text is kept in a member because the scanner gets a view of it; a local string would be
    // gone on return. The view holds until the next substituted line.
    forced_line_ = line;
    substitute_line(forced_line_, substitutions, module, input.expansion_number());
    return forced_line_;
}

void Pass::end_expansion() {
    substitutions.close_scope();
    input.pop_expansion();
}

Operation Pass::find_operation(std::string_view name) {
    // Macros are looked up first, so a macro hides a built-in operation of the same name.
    if (Macro* macro = macros.find(name))
        return {.macro = macro};
    return assembly.operations.find(name);
}

Operation Pass::current_operation() {
    return scanner.at(TokenKind::identifier) ? find_operation(scanner.token().text) : Operation{};
}

SourceLine Pass::current_line() const {
    SourceLine line = statement.line;
    line.substituted = scanner.line();
    return line;
}

bool Pass::lists_lines() const {
    return listing.is_written() && (input.file_is_listed() || listing.settings.list_all);
}

void Pass::list_statement() {
    // The flag is set even when lines are not being listed, so a later call for the same statement
    // does nothing. Setting it beforehand suppresses the line.
    if (!std::exchange(statement.listed, true) && lists_lines())
        listing.list_line(current_line(), statement.fields);
}

void Pass::show_message() {
    // The message is taken in both passes, but counted and shown in the final one alone, so a
    // fault met twice counts once.
    const std::optional<Report> report = diagnostics.take_message();
    if (!report || !is_final())
        return;
    ++(report->is_error ? error_count : warning_count);

    const SourcePosition& position = statement.line.position;
    assembly.console.print("%s\n\"%s\", line %u:  %s\n\n", scanner.line(), position.file_name,
                           position.line, message_text(report->message));
    listing.write_line(format(" *********  %s", message_text(report->message)));
    listing.link_message(position);
}

} // namespace kavrin::assembler
