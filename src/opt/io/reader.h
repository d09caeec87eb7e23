// Reads the input one function at a time. What the optimizer does not change (file-level symbols,
// initializers, a function's head and its symbols other than automatic variables) goes to the
// output at once, so the output keeps the order of the input.
#pragma once

#include "opt/io/record_writer.h"
#include "opt/io/tree_reader.h"

#include <optional>
#include <string>

namespace kavrin::opt {

class Reader {
public:
    // `in` stands behind the signature. The comment goes in front of the first source file's name.
    Reader(ifile::Reader& in, RecordWriter& out, Zone& global_zone,
           std::string command_line_comment);

    const Externals& externals() const { return scopes_.externals(); }

    // Fills a fresh function; false at the end of the file.
    bool read_function(Function& fn);

private:
    bool in_function() const { return scopes_.lex_level() != file_level; }

    void take(const ifile::SourceFileRecord& record);
    void take(const ifile::CommentRecord& record);
    void take(const ifile::AsmRecord& record);
    void take(const ifile::ScopeRecord& record);
    void take(const ifile::SymbolRecord& record);
    void take(const ifile::LabelRecord& record);
    void take(const ifile::StatementRecord& record);
    void take(const ifile::BadRecord& record);
    void take(const ifile::EndOfFile& record);
    void take(const ifile::LiveRegistersRecord& /*record*/) {}
    void take(const ifile::LeafRecord& /*record*/) {}

    void begin_function(int line);
    void read_init_data(Symbol& symbol);
    void add_statement(Node* tree, int line = 0);

    ifile::Reader& in_;
    RecordWriter& out_;
    Zone& global_zone_;
    Scopes scopes_;
    std::optional<std::string> command_line_comment_;
    std::string_view current_source_name_;
    int cur_rel_line_ = 0;

    // While a function is being read:
    Function* fn_ = nullptr;
    std::optional<TreeReader> trees_;
    bool is_done_ = false;
};

} // namespace kavrin::opt
