/*
 * Prints the register contents, the registers of variables and the owner of the flags between two
 * rules of asterisks, and changes none of them. Every line starts with an asterisk, so the
 * assembler takes it as a comment. If there is nothing to tell, not even the rules appear.
 */
#include "codegen/regs/status.h"

#include <utility>

namespace kavrin::codegen {
namespace {

std::string describe(const Content& content) {
    switch (content.form) {
    case Form::VARDATA:
        return format("VARIABLE,    SYMBOL = %s,  OFFSET = %d", content.symbol->name,
                      content.offset);
    case Form::VARADDR:
        return format("ADDRESS,     SYMBOL = %s,  OFFSET = %d", content.symbol->name,
                      content.offset);
    case Form::FCON: return format("FP CONSTANT, VALUE = %g", content.real);
    case Form::CONSTVAL: return format("CONSTVAL,    OFFSET= %d", content.offset);
    // What remains is ICON, whose value is the offset.
    default: return format("CONSTANT,    VALUE = %d", content.offset);
    }
}

void list_contents(LineBuffer& lines, const Contents& contents, Register reg, bool is_variable) {
    std::string heading = format("%4s (%d)", register_name(reg), is_variable);
    const std::span<const Content> entries = contents.entries();
    // Goes backwards to list the newest fact first. The heading is used up by the first line
    // printed: "  R0 (0)" fills the eight columns once, and the exchange leaves an empty string
    // that pads to eight blanks below it.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->reg == reg)
            lines.directive(format("*  %8s : %s\n", std::exchange(heading, ""), describe(*entry)));
    }
}

} // namespace

void dump_register_status(LineBuffer& lines, const Contents& contents, RegisterSet variables,
                          RegisterSet live) {
    const FlagsRegister flags = contents.flags_register();
    if (contents.known().empty() && variables.empty() && !flags)
        return;

    const std::string rule = std::string(51, '*') + '\n';
    lines.directive(rule);
    // A variable's register of which nothing is known gets no line here and shows up just in the
    // list of user registers.
    for (const Register reg : contents.known())
        list_contents(lines, contents, reg, variables.has(reg));
    if (!variables.empty()) {
        std::string line = "*  User Registers =";
        for (const Register reg : variables)
            format_to(line, " %s%s", register_name(reg), live.has(reg) ? "" : "#");
        lines.directive(line + '\n');
    }
    if (flags) {
        lines.directive(format("*  Current Status = %s (%s)\n", register_name(flags->reg),
                               flags->floating ? "float" : "int"));
    }
    lines.directive(rule);
}

} // namespace kavrin::codegen
