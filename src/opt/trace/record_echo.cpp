/*
 * Turns scope, symbol, initializer-end and node records into lines of tab-separated columns,
 * mostly with a remark after a semicolon. For a node, the columns come from the record and the
 * remark from the tree node passed with it, so the two must belong together. echo_node joins both
 * after padding the columns to a common width.
 */
#include "opt/trace/record_echo.h"

#include "opt/trace/expr_printer.h"

#include <algorithm>

namespace kavrin::opt {
namespace {

using ifile::Payload;

// Dimensions 3 and 4 give a further line with both numbers and "; 2 DIMS". An empty list prints
// nothing, not even a line end.
void echo_dims(Trace& trace, std::span<const std::uint32_t> dims) {
    for (const std::uint32_t dimension : dims)
        trace.print("\t%u", dimension);
    if (!dims.empty())
        trace.print("\t; %d DIMS\n", dims.size());
}

// Each column ends in a tab.
std::string payload_columns(const ifile::NodeEntry& entry) {
    // Without qualifiers the column is missing altogether; the padding in echo_node makes up for
    // it.
    std::string qual = entry.qual.empty() ? "" : format("qual:%d\t", entry.qual.bits());
    std::string symbol = format("%d\t%d\t", entry.symbol.level, entry.symbol.index);
    switch (info(entry.op).payload) {
    case Payload::value: return format("%d\t", entry.value);
    case Payload::name: return symbol + qual;
    case Payload::string: return format("%d\t", entry.text.size());
    case Payload::text:
        // A floating constant is printed whole and given the width of three columns. Other texts
        // are cut at 31 characters.
        return entry.op == ifile::Op::FCON ? format("%s\t\t\t", entry.text)
                                           : format("%.31s\t", entry.text);
    case Payload::indirection: return format("%s%u\t", qual, entry.nsize);
    case Payload::cases: return format("%d\t%d\t", entry.case_count, entry.value);
    case Payload::qualifiers: return qual;
    case Payload::call: return format("%d\t", entry.stack_arg_count);
    case Payload::tag: return symbol;
    case Payload::tag_call: return format("%s%d\t", symbol, entry.stack_arg_count);
    case Payload::size: return format("%u\t", entry.nsize);
    default: return {};
    }
}

std::string remark(const Node* node) {
    switch (node->op) {
    case Op::NAME:
        // The arrow appears only if the node has a text of its own; otherwise the symbol's name
        // stands alone.
        return format("%s%s%s", node->text, node->text.empty() ? "" : " ==> ", node->symbol->name);
    case Op::ICON:
        return node->type.is_unsigned() ? format("%uu", node->value) : format("%d", node->value);
    // A string starts on a line of its own below the record.
    case Op::SCON: return format("\n\t%s", expr_text(node));
    case Op::SCONV:
    case Op::PCONV:
    case Op::ACONV: return type_name(node->type);
    default: return {};
    }
}

} // namespace

void echo_scope(Trace& trace, const ifile::ScopeRecord& record) {
    constexpr std::string_view names[] = {"", "BF", "EF", "BB", "EB", "EA", "EL"};
    // The kind also serves as the index into the names, with no range test, so it must lie between
    // 0 and 6.
    trace.print("%c\t%d\t%d\t\t\t\t\t\t;%s\n", ifile::Tag::scope, record.kind, record.line,
                names[static_cast<std::size_t>(record.kind)]);
}

void echo_symbol(Trace& trace, const ifile::SymbolRecord& record, ifile::SymbolRef position) {
    // The column headings go ahead of the symbol with index 0.
    if (position.index == 0)
        trace.print("-- variable -- size -- offset/class/scqual/stype/squal (tag level, index);\n");
    trace.print("%c   %.32s\t%u\t%d\t%d  0x%x  0x%x\t0x%x\t(%d,%d)",
                record.is_initialized ? ifile::Tag::init_symbol : ifile::Tag::symbol, record.name,
                record.size, record.value, record.sclass, record.scqual.bits(), record.stype.bits(),
                record.squal.bits(), record.tag.level, record.tag.index);
    if (!record.tag_name.empty())
        trace.print(" <%s>", record.tag_name);
    trace.print("\t; (%d,%d)\n", position.level, position.index);
    echo_dims(trace, record.dims);
}

void echo_init_end(Trace& trace, const ifile::NodeEntry& entry) {
    trace.print("%d\t%u\t\t\t\t\t; ENDINIT\n", entry.op, entry.nsize);
    echo_dims(trace, entry.dims);
}

void echo_node(Trace& trace, const ifile::NodeEntry& entry, const Node* node) {
    // Returns before any strings are built, so a run without the trace does not pay for them.
    if (!trace)
        return;
    constexpr int remark_column = 6;
    std::string columns =
        format("%d\t0x%x\t%s", entry.op, entry.type.bits(), payload_columns(entry));
    // Brings the remarks to the same column whatever the payload. A record with one value has
    // three tabs, from operator, type and value, and gets three more; one that already has six or
    // more gets none.
    while (std::count(columns.begin(), columns.end(), '\t') < remark_column)
        columns += '\t';
    trace.print("%s; %s%s\n", columns, opcode_name(node->op), remark(node));
}

} // namespace kavrin::opt
