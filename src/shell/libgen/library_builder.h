// Builds one object library in the current directory: extracts the headers, then extracts, compiles
// and archives the sources one by one, and has kvpack add the symbol directory.
#pragma once

#include "shell/libgen/options.h"

namespace kavrin::shell::libgen {

enum class Outcome {
    built,
    refused, // the library is there already, and was left alone; the next archive may be built
    failed,  // reported, and cleaned up after
};

// What the builds of one run share.
struct RunState {
    bool told_unclaimed = false; // that names could not be claimed, which is said once
};

Outcome build_library(const Job& job, const Settings& settings, Console& console, RunState& run);

} // namespace kavrin::shell::libgen
