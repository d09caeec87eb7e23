#include "shell/libgen/driver.h"

#include "shell/libgen/library_builder.h"
#include "shell/libgen/options.h"
#include "shell/libgen/usage.h"

#include <cstdlib>

namespace kavrin::shell::libgen {
namespace {

// A library is built from its own headers and the options given here, whatever the user's defaults.
void set_shell_environment() {
    constexpr int overwrite = 1;
    ::setenv("C_DIR", ".", overwrite);
    for (const auto& [name, value] : {std::pair{"C_OPTION", ""}, {"A_DIR", "."}, {"TMP", "."}})
        if (std::getenv(name))
            ::setenv(name, value, overwrite);
}

} // namespace

int run(Arguments arguments, Console& console) {
    print_banner(console, "KAVRINM6x/7x Library Builder");
    if (arguments.size() == 1) {
        print_usage(console, arguments.front());
        return exit_success;
    }
    const Settings settings = parse_options(arguments, console);
    if (settings.jobs.empty()) {
        console.write(">> No input libraries\n");
        return exit_failure;
    }
    // Without an option the compiler may make other code: such a library would pass for the one
    // asked for.
    if (settings.dropped_options)
        return exit_failure;
    set_shell_environment();
    // A library that is not built, or not built as asked, fails the run; but only a failure in its
    // build stops it.
    bool all_built = !settings.dropped_words;
    RunState state;
    for (const Job& job : settings.jobs) {
        const Outcome outcome = build_library(job, settings, console, state);
        if (outcome == Outcome::failed)
            return exit_failure;
        all_built &= outcome == Outcome::built;
    }
    return all_built ? exit_success : exit_failure;
}

} // namespace kavrin::shell::libgen
