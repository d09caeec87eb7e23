/*
 * Keeps file contents in a map whose key is the path as spelt, and hands out views of its
 * elements, which stay valid when later reads make the map grow.
 */
#include "link/model/sources.h"

#include "common/host/files.h"

#include <algorithm>

namespace kavrin::link {

std::optional<Source> Sources::read(const std::string& path) {
    auto known = contents_.find(path);
    if (known == contents_.end()) {
        std::optional<std::string> bytes = read_file(path);
        if (!bytes)
            return std::nullopt;
        total_bytes_ += bytes->size();
        known = contents_.emplace(path, std::move(*bytes)).first;
    }
    return Source{known->first, known->second};
}

std::optional<Source> Sources::find(const std::string& path) const {
    if (!file_exists(path))
        return std::nullopt;
    // Compares the files themselves rather than the keys, so `./a.obj` finds what was read as
    // `a.obj`.
    const auto known = std::find_if(contents_.begin(), contents_.end(), [&](const auto& source) {
        return same_file(source.first, path);
    });
    return known == contents_.end() ? std::nullopt
                                    : std::optional(Source{known->first, known->second});
}

} // namespace kavrin::link
