// Executes preprocessor directives. A conditional whose group is not taken reads on by itself, up
// to the line that ends the skipping.
#pragma once

#include "front/pp/expander.h"
#include "front/pp/source_files.h"

#include <vector>

namespace kavrin::front {

class Directives {
public:
    Directives(Context& context, SourceFiles& files, SourceLine& line, MacroTable& macros,
               Expander& expander)
        : context_(context), files_(files), line_(line), macros_(macros), expander_(expander) {}

    // The current line begins with "#".
    void execute_directive();

private:
    // How far an #if and its #elif and #else groups have got.
    enum class Chain : std::uint8_t { open, finished };

    const Token& operand(std::size_t number = 0);
    void check_end(Tok stopped_at);
    std::string expanded_operands();

    void begin_conditional();
    bool condition_holds();
    bool names_macro();
    void end_taken_group(bool is_else);
    void end_conditional();
    void skip_group();

    void do_define();
    void do_undef();
    void do_include();
    void do_line();

    Context& context_;
    SourceFiles& files_;
    SourceLine& line_;
    MacroTable& macros_;
    Expander& expander_;
    std::vector<Chain> conditionals_; // one stack for all files
};

} // namespace kavrin::front
