#include "shell/leftovers.h"

#include "common/host/files.h"
#include "common/host/path_names.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace kavrin::shell {
namespace {

// The prefix, a count and the suffix, as the output layer names a temporary.
bool is_temporary_of(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(temporary_suffix))
        return false;
    const std::string_view number =
        name.substr(prefix.size(), name.size() - prefix.size() - temporary_suffix.size());
    return !number.empty() && std::ranges::all_of(number, [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

bool is_before(const timespec& time, const timespec& limit) {
    return time.tv_sec < limit.tv_sec ||
           (time.tv_sec == limit.tv_sec && time.tv_nsec < limit.tv_nsec);
}

} // namespace

// A folder however it is spelt: the same one is searched once.
void Leftovers::watch(const std::string& path) {
    const auto add = [&](const std::string& folder) {
        struct stat status {};
        if (::stat((folder + ".").c_str(), &status) != 0)
            return;
        const auto same = [&](const Folder& watched) {
            return watched.device == status.st_dev && watched.inode == status.st_ino;
        };
        if (std::ranges::none_of(folders_, same))
            folders_.push_back({folder, status.st_dev, status.st_ino});
    };
    add(split_path(path).directory);
    if (const std::optional<std::string> target = output_target(path))
        add(split_path(*target).directory);
}

// The clock that stamps files, which may lag the precise one: no file that the pass makes is
// stamped earlier than this.
void Leftovers::pass_starts() {
    ::clock_gettime(CLOCK_REALTIME_COARSE, &started_);
}

std::vector<std::string> Leftovers::of(pid_t process) const {
    const std::string prefix = temporary_prefix(process);
    std::vector<std::string> found;
    for (const Folder& folder : folders_) {
        const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir((folder.path + ".").c_str()),
                                                            ::closedir);
        if (!directory)
            continue;
        while (const dirent* entry = ::readdir(directory.get())) {
            if (!is_temporary_of(entry->d_name, prefix))
                continue;
            const std::string path = folder.path + entry->d_name;
            struct stat status {};
            if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                !is_before(status.st_ctim, started_))
                found.push_back(path);
        }
    }
    return found;
}

} // namespace kavrin::shell
