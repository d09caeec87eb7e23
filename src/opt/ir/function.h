// One function on its way through the optimizer, and all that a phase is handed:
//
//     void some_phase(Function& fn);
//
// Everything made for the function dies with it. Its body is `stmts` until build_cfg turns that
// into `cfg`.
#pragma once

#include "opt/ir/flow_graph.h"
#include "opt/ir/symbol_table.h"
#include "opt/ir/tree_query.h"
#include "opt/options.h"
#include "opt/trace/trace_file.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace kavrin::opt {

// What the simplifier has done for the node that a phase handed it last, to bound the rewrites.
struct RewriteCount {
    std::size_t depth = 0; // of the simplifications in progress
    std::size_t total = 0; // since the outermost began
    std::size_t limit = 0; // of the total, set as the outermost begins
    bool left_off = false; // the outermost stopped at a bound
};

struct Function {
    Function(const Options& run_options, Trace& run_trace, const Externals& file_externals)
        : options(run_options), trace(run_trace), symbols(zone, file_externals) {}

    const Options& options;
    Trace& trace; // also leads to the console

    Zone zone;
    Trees trees{zone};
    LocalSymbols symbols;
    StmtList stmts;
    FlowGraph cfg;

    // Null while the reader is still among the file-level records in front of the function.
    Symbol* symbol = nullptr;

    bool inline_request = false;      // its body is to be kept for integration
    bool no_output = false;           // and for nothing else
    bool is_leaf = true;              // it calls nothing
    bool local_address_taken = false; // of any automatic variable or parameter

    int el_line = 0; // where its declarations end
    int ef_line = 0; // where it ends

    int cand_count = 0; // the size of the blocks' live sets

    RewriteCount rewrites;

    // What register allocation leaves for the writer.
    std::vector<std::string> regalloc_comments;
    std::unordered_set<const Symbol*> repeat_counters; // of the loops that may become repeat blocks
};

// Visits every node of every statement in the layout.
template <class Visit>
void for_each_function_node(const Function& fn, Visit&& visit) {
    for (const Block* block : fn.cfg)
        for (const Stmt& stmt : block->stmts)
            for_each_node(stmt.tree, visit);
}

// Sorts the symbols declared or made since the last call into the function's lists.
void sym_split(Function& fn);

// The file-level symbols that the blocks name, in the order of their first use.
std::vector<Symbol*> referenced_globals(const Function& fn);

} // namespace kavrin::opt
