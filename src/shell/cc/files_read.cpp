#include "shell/cc/files_read.h"

#include "common/host/files.h"
#include "common/ifile/reader.h"

#include <algorithm>
#include <variant>

namespace kavrin::shell::cc {
namespace {

class NameCollector {
public:
    explicit NameCollector(std::string_view bytes) : reader_(bytes) {
        reader_.on_source_file_in_tree = [this](ifile::SourceFileRecord record) { add(record); };
    }

    std::vector<std::string> collect() {
        if (!reader_.read_signature())
            return {};
        try {
            while (read_record()) {
            }
        } catch (const DamagedInput&) {
        }
        return std::move(names_);
    }

private:
    // False at the end, or at a byte that begins no record.
    bool read_record() {
        const ifile::Record record = reader_.next_record();
        if (const auto* source = std::get_if<ifile::SourceFileRecord>(&record))
            add(*source);
        else if (std::holds_alternative<ifile::StatementRecord>(record))
            skip_tree();
        else if (const auto* symbol = std::get_if<ifile::SymbolRecord>(&record);
                 symbol && symbol->is_initialized)
            while (skip_tree() != ifile::Op::ENDINIT) {
            }
        return !std::holds_alternative<ifile::EndOfFile>(record) &&
               !std::holds_alternative<ifile::BadRecord>(record);
    }

    // The operator at its root.
    ifile::Op skip_tree() {
        const ifile::Op root = reader_.next_node().op;
        for (int pending = ifile::info(root).children; pending > 0; --pending)
            pending += ifile::info(reader_.next_node().op).children;
        return root;
    }

    void add(ifile::SourceFileRecord record) {
        std::string_view name = record.name;
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        if (std::ranges::find(names_, name) == names_.end())
            names_.emplace_back(name);
    }

    ifile::Reader reader_;
    std::vector<std::string> names_;
};

} // namespace

std::vector<std::string> files_read(const std::string& intermediate) {
    const std::optional<std::string> bytes = read_file(intermediate);
    return bytes ? NameCollector(*bytes).collect() : std::vector<std::string>{};
}

} // namespace kavrin::shell::cc
