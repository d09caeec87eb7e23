// Writes an intermediate file: packs records and node entries into blocks, and hands each block on
// when it is full.
#pragma once

#include "common/host/byte_order.h"
#include "common/host/program.h"
#include "common/ifile/records.h"

#include <functional>
#include <string>
#include <string_view>

namespace kavrin::ifile {

// The format has no room for something: an item longer than a block, a symbol index beyond 16 bits
// or a tree beyond max_tree_depth.
struct DoesNotFit {};

// The type word as a file carries it, where signed char is char.
std::uint32_t written_bits(TypeWord type);

// The comment with which a pass records its command line.
std::string command_line_comment(Arguments arguments);

class Writer {
public:
    using BlockSink = std::function<void(std::string_view)>;

    // Begins the file with its signature.
    explicit Writer(BlockSink sink);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void write(const SourceFileRecord& record) { write_text(Tag::source_file, record.name); }
    void write(const CommentRecord& record) { write_text(Tag::comment, record.text); }
    void write(const AsmRecord& record) { write_text(Tag::assembly, record.text); }
    void write(const ScopeRecord& record);
    void write(const SymbolRecord& record);
    void write(const LabelRecord& record);
    void write(const StatementRecord& record);
    void write(const LiveRegistersRecord& record);
    void write(const LeafRecord& record);
    void write(const NodeEntry& node);

    // Ends the file, and hands on the last block, which may be short.
    void finish();

private:
    void begin_item(Tag tag);
    void end_item();
    void write_text(Tag tag, std::string_view text);
    void put_text(std::string_view text);
    void put_reference(SymbolRef reference);
    void put_dims(std::span<const std::uint32_t> dims);
    void put_payload(const NodeEntry& node);

    BlockSink sink_;
    std::string block_; // runs over while an item that does not fit is being put
    std::size_t item_start_ = 0;
    ByteWriter out_{block_};
    TreeDepth depth_;
};

} // namespace kavrin::ifile
