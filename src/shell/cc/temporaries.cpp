#include "shell/cc/temporaries.h"

#include "common/host/files.h"

#include <algorithm>

namespace kavrin::shell::cc {

Temporaries::~Temporaries() {
    for (const RemovedIfKilled& held : held_)
        if (file_exists(held.path()))
            runner_.delete_file(held.path());
}

void Temporaries::hold(const std::string& path) {
    if (std::ranges::find(held_, path, &RemovedIfKilled::path) == held_.end())
        held_.emplace_back(path);
}

void Temporaries::let_go(const std::string& path) {
    std::erase_if(held_, [&](const RemovedIfKilled& held) { return held.path() == path; });
}

} // namespace kavrin::shell::cc
