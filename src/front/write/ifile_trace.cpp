#include "front/write/ifile_trace.h"

#include "common/ifile/writer.h"

namespace kavrin::front {
namespace {

using ifile::Payload;
using ifile::Tag;

void trace_dims(TextOutput& out, std::span<const std::uint32_t> dims) {
    for (const std::uint32_t dimension : dims)
        out.print("[%u]", dimension);
}

void trace_payload(TextOutput& out, const ifile::NodeEntry& node) {
    constexpr int callee_width = 12;

    const ifile::SymbolRef symbol = node.symbol;
    switch (info(node.op).payload) {
    case Payload::none: return out.write("\t\t");
    case Payload::value: return out.print("\t%d\t", node.value);
    case Payload::name:
        return out.print("\t%d\t%d %d", node.qual.bits(), symbol.level, symbol.index);
    case Payload::string: return out.print("\t%d\t", node.text.size());
    case Payload::text:
        return out.print("\t%-*s", node.op == ifile::Op::FCON ? 0 : callee_width, node.text);
    case Payload::indirection: return out.print("\t%d\t%u", node.qual.bits(), node.nsize);
    case Payload::cases: return out.print("\t%d\t%d", node.case_count, node.value);
    case Payload::qualifiers: return out.print("\t%d\t", node.qual.bits());
    case Payload::call: return out.print("\t%d\t", node.stack_arg_count);
    case Payload::tag: return out.print("\t%d %d\t", symbol.level, symbol.index);
    case Payload::tag_call:
        return out.print("\t%d %d\t%d", symbol.level, symbol.index, node.stack_arg_count);
    case Payload::size: return out.print("\t%u\t", node.nsize);
    case Payload::shape:
        out.print("\t%u\t%d", node.nsize, node.dims.size());
        trace_dims(out, node.dims);
        return out.write('\t');
    }
}

} // namespace

void trace_signature(TextOutput& out) {
    out.write('"');
    for (const unsigned char c : ifile::signature.substr(0, ifile::signature.find('\0'))) {
        if (c >= ' ' && c <= '~')
            out.write(static_cast<char>(c));
        else
            out.print("\\%.3o", c);
    }
    out.write("\"\n");
}

void trace(TextOutput& out, const ifile::SourceFileRecord& record) {
    out.print("%c%s\n", Tag::source_file, record.name);
}

void trace(TextOutput& out, const ifile::CommentRecord& record) {
    out.print("%c%s\n", Tag::comment, record.text);
}

void trace(TextOutput& out, const ifile::AsmRecord& record) {
    out.print("%c%s\n", Tag::assembly, record.text);
}

void trace(TextOutput& out, const ifile::ScopeRecord& record) {
    constexpr std::string_view kind_names[] = {"", "BF", "EF", "BB", "EB", "EA", "EL"};
    constexpr std::size_t line_width = 80;

    const std::string_view kind = kind_names[static_cast<std::size_t>(record.kind)];
    std::string line = format("%c%s %-4d", Tag::scope, kind, record.line);
    line.resize(line_width, '-');
    out.print("%s\n", line);
}

void trace(TextOutput& out, const ifile::LabelRecord& record) {
    out.print("%c%d\n", record.is_case ? Tag::case_label : Tag::label, record.number);
}

void trace(TextOutput& out, const ifile::StatementRecord& record) {
    out.print("%c%d %d\n", Tag::statement, record.line, record.relative_line);
}

void trace(TextOutput& out, const ifile::SymbolRecord& record, ifile::SymbolRef place) {
    out.print("%c%-19s sz:%-5u val:%-5d cl:%-3d cq:%d ty:0x%04x q:0x%04x    ;%d %d\n",
              record.is_initialized ? Tag::init_symbol : Tag::symbol, record.name, record.size,
              record.value, record.sclass, record.scqual.bits(), ifile::written_bits(record.stype),
              record.squal.bits(), place.level, place.index);
    if (!record.stype.has_tag() && record.dims.empty())
        return;
    out.print("%21s", "");
    if (record.stype.has_tag())
        out.print("tag:%2d %-2d (%s)", record.tag.level, record.tag.index, record.tag_name);
    if (!record.dims.empty())
        out.print("dims:%d", record.dims.size());
    trace_dims(out, record.dims);
    out.write('\n');
}

void trace(TextOutput& out, const ifile::NodeEntry& node, std::string_view symbol_name) {
    const Payload payload = info(node.op).payload;
    out.print("%d", node.op);
    if (payload != Payload::shape)
        out.print("\t0x%02x", ifile::written_bits(node.type.node_part()));
    trace_payload(out, node);
    out.print("\t;%-9s", info(node.op).name);
    if (payload == Payload::name || payload == Payload::tag || payload == Payload::tag_call)
        out.print(" %s", symbol_name);
    out.write('\n');
    if (payload == Payload::string)
        out.print("\t\"%s\"\n", node.text.substr(0, node.text.find('\0')));
}

} // namespace kavrin::front
