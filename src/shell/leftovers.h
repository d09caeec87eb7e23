// What a pass leaves when it is killed outright. A program of the tool chain writes each output
// under a temporary name beside it, ".kv<its process number>-<n>.tmp", and removes that itself
// when it fails or is interrupted; SIGKILL gives it no chance to, and a fault leaves it by
// design. The shell that ran the pass knows its number, and so finds what it left.
//
// Only a file that the pass can have made goes: one of its number that is no older than the
// pass, in a folder that the pass writes in.
#pragma once

#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kavrin::shell {

class Leftovers {
public:
    // The folders that writing `path` touches: its own, and through a symbolic link that of the
    // file that it names, where the temporary is made.
    void watch(const std::string& path);
    void forget_folders() { folders_.clear(); }

    // Just before a pass is started.
    void pass_starts();

    // What the pass that was started last, as `process`, left in the folders watched.
    std::vector<std::string> of(pid_t process) const;

private:
    struct Folder {
        std::string path; // "" or ending in '/'
        dev_t device;
        ino_t inode;
    };
    std::vector<Folder> folders_;
    timespec started_{};
};

} // namespace kavrin::shell
