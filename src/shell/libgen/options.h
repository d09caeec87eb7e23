// kvlibgen's command line: its own switches, the archives, and the options to hand on to kvcc.
#pragma once

#include "common/host/program.h"

#include <optional>
#include <string>
#include <vector>

namespace kavrin::shell::libgen {

struct Job {
    std::string archive;
    std::optional<std::string> library; // as -l named it
};

struct Settings {
    bool quiet_build = false;
    bool keep_sources = false;
    bool keep_headers = false;
    bool extract_headers = true;
    bool skip_overwrite_check = false;
    int echo_level = 0;
    std::vector<Job> jobs;
    bool dropped_words = false;   // archives past their limit, which are not built
    bool dropped_options = false; // compiler options past their limit: nothing is built
    std::vector<std::string> pass_argv{"-q"};
};

Settings parse_options(Arguments arguments, Console& console);

} // namespace kavrin::shell::libgen
