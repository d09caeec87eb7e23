#include "common/ifile/writer.h"

#include <utility>

namespace kavrin::ifile {
namespace {

constexpr int largest_index = 0xFFFE;

} // namespace

std::uint32_t written_bits(TypeWord type) {
    return (type.basic() == BasicType::T_SCHAR ? type.with_basic(BasicType::T_CHAR) : type).bits();
}

std::string command_line_comment(Arguments arguments) {
    constexpr std::size_t longest = 511;
    std::string text = ";\t";
    for (const std::string& word : arguments)
        text += word + ' ';
    // The comment becomes one line of assembly source.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text.substr(0, longest);
}

Writer::Writer(BlockSink sink) : sink_(std::move(sink)) {
    out_.bytes(signature);
}

void Writer::write(const ScopeRecord& record) {
    begin_item(Tag::scope);
    out_.u8(static_cast<std::uint8_t>(record.kind));
    out_.u16(record.line);
    end_item();
}

void Writer::write(const SymbolRecord& record) {
    depth_.reset();
    begin_item(record.is_initialized ? Tag::init_symbol : Tag::symbol);
    put_text(record.name);
    out_.u32(record.size);
    out_.u32(record.value);
    out_.u8(static_cast<std::uint8_t>(record.sclass));
    out_.u8(record.scqual.bits());
    out_.u32(written_bits(record.stype));
    out_.u32(record.squal.bits());
    put_reference(record.tag);
    if (record.stype.has_tag())
        put_text(record.tag_name);
    put_dims(record.dims);
    end_item();
}

void Writer::write(const LabelRecord& record) {
    begin_item(record.is_case ? Tag::case_label : Tag::label);
    out_.u16(record.number);
    end_item();
}

void Writer::write(const StatementRecord& record) {
    depth_.reset();
    begin_item(Tag::statement);
    out_.u16(record.line);
    out_.u16(record.relative_line);
    end_item();
}

void Writer::write(const LiveRegistersRecord& record) {
    begin_item(Tag::live_registers);
    out_.u32(record.low);
    out_.u32(record.high);
    end_item();
}

void Writer::write(const LeafRecord& /*record*/) {
    begin_item(Tag::leaf);
    out_.u8(LeafRecord::attribute);
    end_item();
}

void Writer::write(const NodeEntry& node) {
    if (!depth_.enter(node.op))
        throw DoesNotFit();
    begin_item(static_cast<Tag>(node.op));
    if (node.op != Op::ENDINIT)
        out_.u16(written_bits(node.type.node_part()));
    put_payload(node);
    end_item();
}

void Writer::finish() {
    begin_item(Tag::IF_EOF);
    sink_(block_);
    block_.clear();
}

void Writer::begin_item(Tag tag) {
    item_start_ = block_.size();
    out_.u8(static_cast<std::uint8_t>(tag));
}

// An item stays in its block only if a byte is left behind it, for IF_EOB or IF_EOF.
void Writer::end_item() {
    if (block_.size() < block_size)
        return;
    const std::string item = block_.substr(item_start_);
    block_.resize(item_start_);
    if (item.size() >= block_size)
        throw DoesNotFit();
    block_.resize(block_size, static_cast<char>(Tag::IF_EOB));
    sink_(block_);
    block_ = item;
}

void Writer::write_text(Tag tag, std::string_view text) {
    begin_item(tag);
    put_text(text);
    end_item();
}

void Writer::put_text(std::string_view text) {
    out_.text(text.substr(0, text.find('\0')));
}

void Writer::put_reference(SymbolRef reference) {
    if (reference.index > largest_index) {
        block_.resize(item_start_);
        throw DoesNotFit();
    }
    out_.u16(reference.level);
    out_.u16(reference.index);
}

void Writer::put_dims(std::span<const std::uint32_t> dims) {
    out_.u8(dims.size());
    for (const std::uint32_t dimension : dims)
        out_.u32(dimension);
}

void Writer::put_payload(const NodeEntry& node) {
    switch (info(node.op).payload) {
    case Payload::none: break;
    case Payload::value: out_.u32(node.value); break;
    case Payload::name:
        out_.u8(node.qual.bits());
        put_reference(node.symbol);
        break;
    case Payload::string:
        out_.u16(node.text.size());
        out_.bytes(node.text);
        break;
    case Payload::text: put_text(node.text); break;
    case Payload::indirection:
        out_.u8(node.qual.bits());
        out_.u32(node.nsize);
        break;
    case Payload::cases:
        out_.u16(node.case_count);
        out_.u32(node.value);
        break;
    case Payload::qualifiers: out_.u8(node.qual.bits()); break;
    case Payload::call: out_.u8(node.stack_arg_count); break;
    case Payload::tag: put_reference(node.symbol); break;
    case Payload::tag_call:
        put_reference(node.symbol);
        out_.u8(node.stack_arg_count);
        break;
    case Payload::size: out_.u32(node.nsize); break;
    case Payload::shape:
        out_.u32(node.nsize);
        put_dims(node.dims);
        break;
    }
}

} // namespace kavrin::ifile
