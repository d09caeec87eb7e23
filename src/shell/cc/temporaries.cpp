#include "shell/cc/temporaries.h"

#include "common/host/files.h"

#include <algorithm>

namespace kavrin::shell::cc {

Temporaries::~Temporaries() {
    for (const std::string& path : held_)
        if (file_exists(path))
            runner_.delete_file(path);
}

void Temporaries::hold(const std::string& path) {
    if (std::ranges::find(held_, path) == held_.end())
        held_.push_back(path);
}

void Temporaries::let_go(const std::string& path) {
    std::erase(held_, path);
}

} // namespace kavrin::shell::cc
