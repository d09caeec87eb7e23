// The contents of every file that the link reads. Each is read once, whole, and stays until the
// end: names and data are views into it, and the output may safely replace an input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kavrin::link {

struct Source {
    std::string_view name;
    std::string_view bytes;
};

class Sources {
public:
    // Nothing when the file cannot be read.
    std::optional<Source> read(const std::string& path);

    // The file read that `path` leads to, however it is spelt.
    std::optional<Source> find(const std::string& path) const;

    bool includes(const std::string& path) const { return find(path).has_value(); }

    std::size_t total_bytes() const { return total_bytes_; }

private:
    std::unordered_map<std::string, std::string> contents_;
    std::size_t total_bytes_ = 0;
};

} // namespace kavrin::link
