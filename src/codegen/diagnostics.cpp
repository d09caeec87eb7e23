/*
 * Reports errors on the console and, where possible, as a comment in the output, then either
 * returns or throws. compiler_error is the one that returns; fatal_error and give_up_module build
 * on it and differ in what they throw.
 */
#include "codegen/diagnostics.h"

namespace kavrin::codegen {

void Diagnostics::compiler_error(std::string_view message) {
    show_compiler_error(message);
    lines_.comment(format("*>> COMPILER ERROR: %s\n", message));
    // -@ is for looking at what went wrong, so it lets the output survive.
    if (!options_.keep_temp)
        module_error_ = true;
}

void Diagnostics::fatal_error(std::string_view message) {
    compiler_error(message);
    throw Abort{};
}

void Diagnostics::out_of_memory() {
    show_compiler_error("OUT OF MEMORY - CODEGEN ABORTED");
    throw Abort{};
}

void Diagnostics::show_compiler_error(std::string_view message) const {
    const std::string place = line_ ? format("%s, line %d", source_name_, *line_) : source_name_;
    console_.print(">> %s: COMPILER ERROR: %s\n", place, message);
}

void Diagnostics::give_up_module(std::string_view message) {
    compiler_error(message);
    // Set again because compiler_error leaves it alone under keep_temp, and a module given up
    // counts as failed regardless.
    module_error_ = true;
    throw ModuleGivenUp{};
}

void Diagnostics::bad_tree_node(Op op) {
    fatal_error(format("BAD TREE NODE: 0, %d", static_cast<int>(op)));
}

} // namespace kavrin::codegen
