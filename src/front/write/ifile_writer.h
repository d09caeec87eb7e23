// Turns symbols and trees into the records of the intermediate file.
//
// A reader knows a symbol only by its place: the level of its block in the file, and how many
// symbol records came before it there. This class does the same counting and notes the place in
// the symbol. A block that declares nothing is not mentioned in the file, and has no level.
#pragma once

#include "common/ifile/writer.h"
#include "front/model/node.h"

#include <span>
#include <string>
#include <vector>

namespace kavrin::front {

class IfileWriter {
public:
    // Begins the file, with the command line as its comment.
    IfileWriter(Context& context, TextOutput& file, Arguments arguments);

    // Ends the file; false when something had to be left out of it.
    bool finish();

    void begin_function(std::uint32_t line);
    void begin_body();
    void end_function();
    void open_block();
    void end_declarations();
    void close_block();

    void write_symbol(Symbol& symbol);

    // A tag that is complete waits for the next symbol, or for `write_tags`.
    void add_tag(Tag& tag) { waiting_tags_.push_back(&tag); }
    void write_tags();

    // No record may come between an initialized symbol and its ENDINIT, so the values are written
    // together once they are known. The symbol's type may have been completed meanwhile.
    void begin_initial_data();
    void write_initial_data(Symbol& symbol, const Type& declared, std::span<Node* const> values);

    void write_statement(const Node* tree);
    void write_label(int number, bool is_case);
    void write_asm(std::string_view text);

private:
    struct Block {
        int level; // of the enclosing block, while this one is empty
        int symbol_count = 0;
    };

    void put(const auto& record, const auto&... for_trace);
    void write_source_name();
    void write_scope(ifile::ScopeKind kind, std::uint32_t line);
    void announce_block();
    void write_tag(Tag& tag);
    void write_record(Symbol& symbol, const Type& type, bool is_initialized = false);
    bool names_unwritten_member(std::span<Node* const> values);
    void write_tree(const Node* root);
    void write_node(const Node& node);
    void for_each_node(const Node* root, auto visit);
    std::span<const std::uint32_t> dimensions_of(Type type);

    Context& context_;
    TextOutput& file_;
    ifile::Writer writer_;
    bool is_whole_ = true;
    bool is_finishing_ = false;
    std::uint32_t named_file_ = 0;
    std::uint32_t function_line_ = 0;

    std::vector<Block> blocks_{{file_level}};
    std::vector<Tag*> waiting_tags_;
    bool in_initial_data_ = false;

    // Kept to spare allocations.
    std::vector<const Node*> nodes_due_;
    ifile::TreeDepth depth_;
    std::vector<std::uint32_t> dims_;
    std::string name_;
    std::string tag_name_;
};

} // namespace kavrin::front
