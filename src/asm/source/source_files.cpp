/*
 * Reads source files whole and keeps them in files_ by path and mode. open() looks there before it
 * goes to the disk; open_include_file() tries its paths through open() and then reports the file
 * read. The pointers handed out stay valid, as a std::map does not move its elements and nothing
 * here erases one.
 */
#include "asm/source/source_files.h"

#include "common/host/files.h"
#include "common/host/pass_report.h"
#include "common/host/path_names.h"

#include <algorithm>

namespace kavrin::assembler {

std::string normalize_line_ends(std::string text) {
    constexpr char control_z = '\x1A';
    // Text before the first CR or Ctrl-Z stays where it is.
    std::size_t kept = std::min({text.find('\r'), text.find(control_z), text.size()});
    for (std::size_t i = kept; i < text.size(); ++i) {
        const char c = text[i];
        // For a CR in last place, text[i + 1] is the null that ends a std::string, so the CR
        // becomes LF.
        if (c != control_z && !(c == '\r' && text[i + 1] == '\n'))
            text[kept++] = c == '\r' ? '\n' : c;
    }
    text.resize(kept);
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

const SourceFile* SourceFiles::open(const std::string& path, Mode mode) {
    if (const auto known = files_.find({path, mode}); known != files_.end())
        return &known->second;
    std::optional<std::string> bytes = read_file(path);
    if (!bytes)
        return nullptr;
    // Entered after a successful read, so a failed path is tried again next time and has_read()
    // does not list it.
    SourceFile& file = files_[{path, mode}];
    file.directory = split_path(path).directory;
    file.contents = mode == Mode::text ? normalize_line_ends(std::move(*bytes)) : std::move(*bytes);
    return &file;
}

const SourceFile* SourceFiles::open_include_file(const std::string& name, const SourceFile& from,
                                                 Mode mode) {
    std::vector<std::string> paths{name};
    if (!has_directory(name)) {
        paths = {make_path(from.directory, name)};
        for (const std::string& directory : include_dirs_)
            paths.push_back(make_path(directory, name));
    }
    // The shell that runs this pass lets no later pass write over a file that it read, and so is
    // told of each; one that cannot be told of counts as unread.
    for (const std::string& path : paths)
        if (const SourceFile* file = open(path, mode))
            return report_read(path) ? file : nullptr;
    return nullptr;
}

bool SourceFiles::has_read(const std::string& path) const {
    return std::ranges::any_of(files_,
                               [&](const auto& file) { return same_file(file.first.first, path); });
}

} // namespace kavrin::assembler
