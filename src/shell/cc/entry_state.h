// What stands at a name, looked at without following a symbolic link: enough to tell whether a
// pass has put a file there since the shell last looked, and whether the name is a file of the
// shell's own to make and remove. A pass writes a new file and renames it into place, so the file
// that it makes is never the one that stood there before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin::shell::cc {

class EntryState {
public:
    // Nothing when there is nothing of that name.
    static std::optional<EntryState> of(const std::string& path);

    // Whether this is another file than `earlier`, or the same one changed since.
    bool differs_from(const EntryState& earlier) const;

    // Empty for a regular file; else what the name is, as a message says it: "a symbolic link".
    std::string_view unless_regular() const;

private:
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::int64_t changed_seconds_ = 0;
    std::int64_t changed_nanoseconds_ = 0;
    std::uint32_t mode_ = 0;
};

} // namespace kavrin::shell::cc
