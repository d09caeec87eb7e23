// Fuzzed input names files to read, write and delete, and asks for outputs of any size. While a
// Sandbox lives, the programs work in an empty directory that they cannot leave: the linker sends
// their system calls here (see CMakeLists.txt), where a path into another directory is refused, the
// disk is soon full and no program can be started.
#pragma once

#include <filesystem>

namespace kavrin::fuzz {

class Sandbox {
public:
    Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox();

private:
    std::filesystem::path previous_directory_;
    std::filesystem::path directory_;
};

} // namespace kavrin::fuzz
