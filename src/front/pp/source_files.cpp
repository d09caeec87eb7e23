#include "front/pp/source_files.h"

#include "common/host/files.h"
#include "common/host/pass_report.h"
#include "common/host/path_names.h"

#include <algorithm>

namespace kavrin::front {

void SourceFiles::include(std::string_view written_name) {
    constexpr std::size_t max_include_depth = 32;

    for (std::string& path : search_path(written_name)) {
        std::optional<std::string> text = read_file(path);
        if (!text)
            continue;
        // The shell that runs this pass lets no later pass write over a file that it read, and
        // so is told of each; one that cannot be told of counts as unread.
        if (!report_read(path))
            break;
        if (inclusions_.size() == max_include_depth)
            return context_.diagnostics.report(msg::includes_too_deep);
        context_.memory.add(MemoryTag::include_files, text->size());
        context_.included.insert(path);
        inclusions_.push_back({std::move(*text), reader_, context_.position});
        reader_ = LineReader(inclusions_.back().text, context_.options.trigraphs);
        return context_.position.enter(std::move(path), 0);
    }
    context_.diagnostics.report(msg::cannot_open_include, written_name);
}

bool SourceFiles::end_of_file() {
    if (inclusions_.empty())
        return false;
    Inclusion& ended = inclusions_.back();
    reader_ = ended.outer_reader;
    context_.position.enter(std::move(ended.outer_position.file), ended.outer_position.line);
    inclusions_.pop_back();
    return true;
}

// The paths to try, in order.
std::vector<std::string> SourceFiles::search_path(std::string_view written_name) const {
    std::string name(written_name.substr(1, written_name.size() - 2));
    std::ranges::replace(name, '\\', '/');

    std::vector<std::string> paths;
    if (written_name.starts_with('"') || has_directory(name))
        paths = {name, make_path(split_path(context_.position.file).directory, name)};
    for (const std::string& directory : context_.options.include_directories)
        paths.push_back(make_path(directory, name));
    return paths;
}

} // namespace kavrin::front
