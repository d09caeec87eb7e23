/*
 * Records what lstat reports of a name, so that two looks at it can be compared and its kind put
 * into words.
 */
#include "shell/cc/entry_state.h"

#include <sys/stat.h>

namespace kavrin::shell::cc {

std::optional<EntryState> EntryState::of(const std::string& path) {
    struct stat status {};
    // c_str() would end at an embedded null, and lstat would then look at a shorter, different
    // name.
    if (path.find('\0') != std::string::npos || ::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    EntryState state;
    state.device_ = status.st_dev;
    state.inode_ = status.st_ino;
    state.changed_seconds_ = status.st_ctim.tv_sec;
    state.changed_nanoseconds_ = status.st_ctim.tv_nsec;
    state.mode_ = status.st_mode;
    return state;
}

bool EntryState::differs_from(const EntryState& earlier) const {
    // The mode needs no comparison, since changing it moves the change time too.
    return device_ != earlier.device_ || inode_ != earlier.inode_ ||
           changed_seconds_ != earlier.changed_seconds_ ||
           changed_nanoseconds_ != earlier.changed_nanoseconds_;
}

std::string_view EntryState::unless_regular() const {
    if (S_ISREG(mode_))
        return {};
    if (S_ISLNK(mode_))
        return "a symbolic link";
    return S_ISDIR(mode_) ? "a directory" : "not a regular file";
}

} // namespace kavrin::shell::cc
