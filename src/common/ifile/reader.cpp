#include "common/ifile/reader.h"

namespace kavrin::ifile {

bool Reader::read_signature() {
    return in_.remaining() >= signature.size() && in_.bytes(signature.size()) == signature;
}

Record Reader::next_record() {
    depth_.reset();
    const std::size_t block = in_.position() / block_size;
    const Tag tag = next_tag();
    record_count_ += 1 + (in_.position() - 1) / block_size - block;
    switch (tag) {
    case Tag::source_file: return SourceFileRecord{in_.text()};
    case Tag::comment: return CommentRecord{in_.text()};
    case Tag::scope: return ScopeRecord{static_cast<ScopeKind>(in_.u8()), in_.u16()};
    case Tag::symbol:
    case Tag::init_symbol: return read_symbol(tag == Tag::init_symbol);
    case Tag::assembly: return AsmRecord{in_.text()};
    case Tag::label:
    case Tag::case_label: return LabelRecord{in_.u16(), tag == Tag::case_label};
    case Tag::statement: return StatementRecord{in_.u16(), in_.u16()};
    case Tag::live_registers: return LiveRegistersRecord{in_.u32(), in_.u32()};
    case Tag::leaf:
        if (in_.u8() == LeafRecord::attribute)
            return LeafRecord{};
        break;
    case Tag::IF_EOF: return EndOfFile{};
    case Tag::IF_EOB: break;
    }
    return BadRecord{static_cast<std::uint8_t>(tag)};
}

NodeEntry Reader::next_node() {
    Tag tag = next_tag();
    if (tag == Tag::source_file) [[unlikely]]
        tag = tag_after_source_files();

    NodeEntry node{.op = static_cast<Op>(tag)};
    if (!info(node.op).is_assigned || !depth_.enter(node.op))
        throw DamagedInput();
    if (node.op != Op::ENDINIT)
        node.type = TypeWord(in_.u16());
    switch (info(node.op).payload) {
    case Payload::none: break;
    case Payload::value: node.value = static_cast<std::int32_t>(in_.u32()); break;
    case Payload::name:
        node.qual = Qualifiers::from_bits(in_.u8());
        node.symbol = read_reference();
        break;
    case Payload::string: node.text = in_.bytes(in_.u16()); break;
    case Payload::text: node.text = in_.text(); break;
    case Payload::indirection:
        node.qual = Qualifiers::from_bits(in_.u8());
        node.nsize = in_.u32();
        break;
    case Payload::cases:
        node.case_count = in_.u16();
        node.value = static_cast<std::int32_t>(in_.u32());
        break;
    case Payload::qualifiers: node.qual = Qualifiers::from_bits(in_.u8()); break;
    case Payload::call: node.stack_arg_count = in_.u8(); break;
    case Payload::tag: node.symbol = read_reference(); break;
    case Payload::tag_call:
        node.symbol = read_reference();
        node.stack_arg_count = in_.u8();
        break;
    case Payload::size: node.nsize = in_.u32(); break;
    case Payload::shape:
        node.nsize = in_.u32();
        node.dims = read_dims();
        break;
    }
    return node;
}

std::optional<LiveRegistersRecord> Reader::next_live_registers() {
    const std::size_t start = in_.position();
    if (next_tag() == Tag::live_registers)
        return LiveRegistersRecord{in_.u32(), in_.u32()};
    in_.seek(start);
    return std::nullopt;
}

Tag Reader::tag_in_next_block() {
    Tag tag = Tag::IF_EOB;
    while (tag == Tag::IF_EOB) {
        in_.seek((in_.position() + block_size - 1) / block_size * block_size);
        tag = static_cast<Tag>(in_.u8());
    }
    return tag;
}

Tag Reader::tag_after_source_files() {
    Tag tag = Tag::source_file;
    for (; tag == Tag::source_file; tag = next_tag()) {
        const SourceFileRecord source{in_.text()};
        if (on_source_file_in_tree)
            on_source_file_in_tree(source);
    }
    return tag;
}

SymbolRef Reader::read_reference() {
    const auto level = static_cast<std::int16_t>(in_.u16());
    const int index = in_.u16();
    return level < 0 ? SymbolRef{} : SymbolRef{level, index};
}

std::span<const std::uint32_t> Reader::read_dims() {
    dims_.resize(in_.u8());
    for (std::uint32_t& dimension : dims_)
        dimension = in_.u32();
    return dims_;
}

SymbolRecord Reader::read_symbol(bool is_initialized) {
    SymbolRecord symbol{.is_initialized = is_initialized};
    symbol.name = in_.text();
    symbol.size = in_.u32();
    symbol.value = static_cast<std::int32_t>(in_.u32());
    symbol.sclass = static_cast<StorageClass>(in_.u8());
    symbol.scqual = Flags<SymbolFlag>::from_bits(in_.u8());
    symbol.stype = TypeWord(in_.u32());
    symbol.squal = QualifierWord(in_.u32());
    symbol.tag = read_reference();
    if (symbol.stype.has_tag())
        symbol.tag_name = in_.text();
    symbol.dims = read_dims();
    return symbol;
}

} // namespace kavrin::ifile
