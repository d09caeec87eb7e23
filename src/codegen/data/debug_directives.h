// The directives that describe the C program to a debugger (-o): its files, symbols, blocks and
// lines. The assembler turns them into symbol-table and line-number entries. Without -o, nothing
// here writes anything.
#pragma once

#include "codegen/emit/labels.h"
#include "codegen/emit/lines.h"
#include "codegen/emit/prologue.h"
#include "codegen/input/symbol.h"

namespace kavrin::codegen {

// The assembler cuts longer lines.
constexpr std::size_t max_line_length = 200;

class DebugDirectives {
public:
    DebugDirectives(const Options& options, LineBuffer& lines, Labels& labels)
        : enabled_(options.debug_directives), lines_(lines), labels_(labels) {}

    void write_source_file(std::string_view quoted_name);
    void write_sym_directive(const Symbol& symbol);

    // A function's own lines are absolute; the others count from its first line, which is 1.
    void begin_function(int line);
    void end_function(int line, const FrameLayout& layout);
    void begin_block();
    void end_block();
    void statement_line(int relative_line);
    void epilogue_line(int relative_line);

private:
    void write(std::string directive);
    void write_paragraph(std::string directive);
    std::string describe(std::string_view directive, const Symbol& symbol);
    std::string value_field(const Symbol& symbol);

    const bool enabled_;
    LineBuffer& lines_;
    Labels& labels_;
    int statement_line_ = 0;
    int last_line_written_ = 0;
};

} // namespace kavrin::codegen
