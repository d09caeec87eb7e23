// The readable form in which the trace shows the longer records of the output file.
#pragma once

#include "common/ifile/records.h"
#include "opt/ir/tree.h"
#include "opt/trace/trace_file.h"

namespace kavrin::opt {

void echo_scope(Trace& trace, const ifile::ScopeRecord& record);
void echo_symbol(Trace& trace, const ifile::SymbolRecord& record, ifile::SymbolRef position);
void echo_init_end(Trace& trace, const ifile::NodeEntry& entry);
void echo_node(Trace& trace, const ifile::NodeEntry& entry, const Node* node);

} // namespace kavrin::opt
