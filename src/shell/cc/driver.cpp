#include "shell/cc/driver.h"

#include "shell/cc/options.h"
#include "shell/cc/pass_sequence.h"
#include "shell/cc/usage.h"

namespace kavrin::shell::cc {
namespace {

// A file that fails stops the link, but not the other files.
bool build(const Settings& settings, Console& console) {
    PassSequence passes(settings, console);
    bool succeeded = true;
    for (const InputFile& file : settings.files) {
        if (file.kind == FileKind::KIND_C)
            succeeded &= passes.compile_c_file(file.name);
        else if (file.kind == FileKind::KIND_ASM)
            succeeded &= passes.assemble_file(file.name);
    }
    return succeeded && (!settings.link_requested || passes.link_files());
}

} // namespace

int run(Arguments arguments, Console& console) {
    if (arguments.size() == 1) {
        print_usage(console);
        return exit_success;
    }
    const Settings settings = parse_options(arguments, console);
    if (settings.files.empty() && !settings.link_requested) {
        console.write(">> no source files\n");
        return exit_success;
    }
    try {
        return build(settings, console) ? exit_success : exit_failure;
    } catch (const CannotStart&) {
        return exit_failure;
    }
}

} // namespace kavrin::shell::cc
