// The --i trace: one line for each record and each node, as it goes into the intermediate file.
#pragma once

#include "common/host/text_output.h"
#include "common/ifile/records.h"

namespace kavrin::front {

void trace_signature(TextOutput& out);

void trace(TextOutput& out, const ifile::SourceFileRecord& record);
void trace(TextOutput& out, const ifile::CommentRecord& record);
void trace(TextOutput& out, const ifile::AsmRecord& record);
void trace(TextOutput& out, const ifile::ScopeRecord& record);
void trace(TextOutput& out, const ifile::LabelRecord& record);
void trace(TextOutput& out, const ifile::StatementRecord& record);

// `place` is how trees refer to the symbol.
void trace(TextOutput& out, const ifile::SymbolRecord& record, ifile::SymbolRef place);

// `symbol_name` is that of the symbol or tag that the entry refers to.
void trace(TextOutput& out, const ifile::NodeEntry& node, std::string_view symbol_name);

} // namespace kavrin::front
