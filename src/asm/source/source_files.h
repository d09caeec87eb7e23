// The files an assembly reads. Each is read whole and once, so both passes see the same text and a
// loop can go back to any line.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::assembler {

// Ends every line with LF, be it written with LF, CR LF, CR or nothing, and drops each Ctrl-Z.
std::string normalize_line_ends(std::string text);

struct SourceFile {
    std::string directory;
    std::string contents;
};

class SourceFiles {
public:
    enum class Mode { text, binary };

    explicit SourceFiles(std::vector<std::string> include_dirs)
        : include_dirs_(std::move(include_dirs)) {}

    const SourceFile* open(const std::string& path, Mode mode);

    // A name without a directory is sought beside the file that names it, then in the include
    // directories.
    const SourceFile* open_include_file(const std::string& name, const SourceFile& from, Mode mode);

    bool has_read(const std::string& path) const;

private:
    std::vector<std::string> include_dirs_;
    std::map<std::pair<std::string, Mode>, SourceFile> files_;
};

} // namespace kavrin::assembler
