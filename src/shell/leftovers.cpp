#include "shell/leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kavrin::shell {

std::vector<std::string> remove_leftovers(const PassReport& report) {
    std::vector<std::string> removed;
    for (const std::string& path : report.temporaries) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::unlink(path.c_str()) == 0)
            removed.push_back(path);
    }
    return removed;
}

} // namespace kavrin::shell
