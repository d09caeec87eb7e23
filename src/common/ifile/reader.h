// Reads an intermediate file forward, record by record and node by node. Padding is passed over.
// A file that is cut short, or a tree with an unknown operator or beyond max_tree_depth, throws
// DamagedInput. Whether the records make sense together is for the caller to judge.
#pragma once

#include "common/host/byte_order.h"
#include "common/ifile/records.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kavrin::ifile {

class Reader {
public:
    // `bytes` must outlive every text that is read. A span of dimensions lasts until the next one
    // is read.
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    // Call first.
    [[nodiscard]] bool read_signature();

    Record next_record();
    NodeEntry next_node();

    // The record that may follow a statement's tree.
    std::optional<LiveRegistersRecord> next_live_registers();

    // For messages: the records begun so far, and the block ends between them.
    std::size_t record_count() const { return record_count_; }

    // Hears of a change of source file between the nodes of a tree.
    std::function<void(SourceFileRecord)> on_source_file_in_tree;

private:
    // Most tags stand within the block, so the rare cases are kept out of the way.
    Tag next_tag() {
        const auto tag = static_cast<Tag>(in_.u8());
        return tag == Tag::IF_EOB ? tag_in_next_block() : tag;
    }
    Tag tag_in_next_block();
    Tag tag_after_source_files();
    SymbolRef read_reference();
    std::span<const std::uint32_t> read_dims();
    SymbolRecord read_symbol(bool is_initialized);

    ByteReader in_;
    TreeDepth depth_;
    std::size_t record_count_ = 0;
    std::vector<std::uint32_t> dims_;
};

} // namespace kavrin::ifile
