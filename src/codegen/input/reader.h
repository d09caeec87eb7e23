// Reads the intermediate file, and builds kvgen's trees from its node entries. Whatever does not
// make sense throws DamagedInput.
#pragma once

#include "codegen/input/symbols.h"
#include "codegen/tree/node.h"
#include "common/ifile/reader.h"

#include <functional>
#include <optional>
#include <vector>

namespace kavrin::codegen {

class Reader {
public:
    // A change of source file can stand anywhere, even inside a tree, and goes to `on_source_file`.
    Reader(ifile::Reader& file, const SymbolTable& symbols, NodePool& nodes,
           std::function<void(ifile::SourceFileRecord)> on_source_file);

    ifile::Record next_record();
    // Takes the next record only if it is a comment.
    std::optional<ifile::CommentRecord> next_comment();

    Node* read_tree() { return build_tree(file_.next_node()); }
    // Those that are still needed after the statement that was just read, if the file tells.
    std::optional<RegisterSet> read_live_registers();

    // The next tree of an initializer. At its end, null, and the object takes its final size.
    Node* read_initial_value(Symbol& object);

    // Passes over the trees that belong to the record, if any.
    void skip_trees(const ifile::Record& record);

    // What a look ahead through the function that has just begun finds.
    struct Preview {
        std::vector<Label> backward_targets;   // that a later statement branches back to
        std::vector<LocalRef> escaping_locals; // that a callee may reach (see EscapeScan), in order
    };
    Preview preview_function() const;

private:
    // A second look ahead, for the structure calls' destinations.
    std::vector<LocalRef> escaping_locals() const;
    Node* build_tree(const ifile::NodeEntry& entry);
    void take_payload(Node& node, const ifile::NodeEntry& entry);

    ifile::Reader& file_;
    const SymbolTable& symbols_;
    NodePool& nodes_;
    std::optional<ifile::Record> lookahead_;
};

} // namespace kavrin::codegen
