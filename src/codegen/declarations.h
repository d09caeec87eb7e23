// Gives every declared name its place: static objects their words in .bss, parameters and locals a
// frame offset or a register.
#pragma once

#include "codegen/data/debug_directives.h"
#include "codegen/data/trace.h"
#include "codegen/input/frame.h"
#include "codegen/input/symbols.h"
#include "codegen/select/selector.h"

#include <vector>

namespace kavrin::codegen {

class Declarations {
public:
    Declarations(const Options& options, SymbolTable& symbols, Frame& frame, LineBuffer& lines,
                 Labels& labels, Selector& selector, DebugDirectives& debug, Trace& trace)
        : options_(options), symbols_(symbols), frame_(frame), lines_(lines), labels_(labels),
          selector_(selector), debug_(debug), trace_(trace) {}

    void declare_symbol(Symbol& symbol);

    // A block's words in the frame are free again for its next sibling.
    void open_scope();
    void close_scope();

    // Each deals with the symbols of the innermost scope.
    void assign_param_offsets();
    void assign_local_registers();
    void assign_local_offsets();

private:
    void define_data(const Symbol& symbol);
    void bind_register(Symbol& symbol);

    const Options& options_;
    SymbolTable& symbols_;
    Frame& frame_;
    LineBuffer& lines_;
    Labels& labels_;
    Selector& selector_;
    DebugDirectives& debug_;
    Trace& trace_;

    std::vector<std::int32_t> words_at_entry_; // for each open scope
    std::vector<Symbol*> awaiting_register_;
};

// A body begins by copying parameters into locals. Where such a copy changes nothing, the local
// takes the parameter's place in the frame instead. The tree is as it was read.
void share_param_slot(const Node& first_statement);

} // namespace kavrin::codegen
