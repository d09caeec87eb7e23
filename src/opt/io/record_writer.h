// Puts symbols, trees and the other records into the output file, and echoes each to the trace.
#pragma once

#include "common/ifile/writer.h"
#include "opt/ir/tree.h"
#include "opt/trace/trace_file.h"

namespace kavrin::opt {

class RecordWriter {
public:
    RecordWriter(TextOutput& file, Trace& trace)
        : out_([&file](std::string_view block) { file.write(block); }), trace_(trace) {}

    // While suppressed, what the reader passes through is dropped.
    void suppress(bool on) { suppressed_ = on; }

    void put_source_name(std::string_view name);
    void put_comment(std::string_view text);
    void put_asm(std::string_view text);
    void put_scope(ifile::ScopeKind kind, int line);

    // A symbol of a function's body gets its index here: the next since the EA.
    void put_symbol(Symbol& symbol, bool is_initialized = false);
    void put_init_end(const Symbol& symbol);

    void put_leaf_mark(const Symbol& function);
    void put_label(const Label& label);
    void put_live_registers(RegisterSet live);
    void put_statement(const Stmt& stmt);
    void wrtree(const Node* tree);

    void finish() { out_.finish(); }

private:
    ifile::Writer out_;
    Trace& trace_;
    bool suppressed_ = false;
    int renumber_counter_ = 0;
};

} // namespace kavrin::opt
