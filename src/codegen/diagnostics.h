// How kvgen fails. A compiler error is an inconsistency inside kvgen: it is reported, work goes
// on, and the output is dropped at the end. Everything else ends the run by an exception.
#pragma once

#include "codegen/emit/lines.h"
#include "codegen/options.h"

#include <optional>
#include <string>
#include <string_view>

namespace kavrin::codegen {

// The run ends at once, with the input left in place. The reason has been printed.
struct Abort {};
// The run ends as after compiler errors, without reading the rest of the input.
struct ModuleGivenUp {};

class Diagnostics {
public:
    Diagnostics(const Options& options, Console& console, LineBuffer& lines)
        : options_(options), console_(console), lines_(lines) {}

    void compiler_error(std::string_view message);
    [[noreturn]] void fatal_error(std::string_view message);
    [[noreturn]] void give_up_module(std::string_view message);
    // Says so on the console alone, for there is no room for a line of the output.
    [[noreturn]] void out_of_memory();
    // An operator for which there is no code.
    [[noreturn]] void bad_tree_node(Op op);

    bool module_error() const { return module_error_; }

    // Where the compiler stands; there is a line only inside a function.
    const std::string& source_name() const { return source_name_; }
    void set_source_name(std::string_view name) { source_name_ = name; }
    void set_line(std::optional<int> line) { line_ = line; }

private:
    void show_compiler_error(std::string_view message) const;

    const Options& options_;
    Console& console_;
    LineBuffer& lines_;
    std::string source_name_ = "\"\"";
    std::optional<int> line_;
    bool module_error_ = false;
};

} // namespace kavrin::codegen
