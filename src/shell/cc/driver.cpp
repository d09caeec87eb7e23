/*
 * Turns the command line into an exit status: run settles the cases that need no pass, and build
 * takes the C and assembly files through their passes in the order given and then links. Failures
 * are gathered in one flag, so the other files are still processed.
 */
#include "shell/cc/driver.h"

#include "shell/cc/input_guard.h"
#include "shell/cc/options.h"
#include "shell/cc/pass_sequence.h"
#include "shell/cc/usage.h"

namespace kavrin::shell::cc {

bool build(const Settings& settings, ProgramRunner& runner, Console& console) {
    PassSequence passes(settings, runner, console);
    bool succeeded = !settings.dropped_words;
    for (const InputFile& file : settings.files) {
        // &= runs the call on its right whatever the flag holds, where && would skip every file
        // after a failure.
        if (file.kind == FileKind::KIND_C)
            succeeded &= passes.compile_c_file(file.name);
        else if (file.kind == FileKind::KIND_ASM)
            succeeded &= passes.assemble_file(file.name);
    }
    return succeeded && (!settings.link_requested || passes.link_files());
}

int run(Arguments arguments, Console& console) {
    if (arguments.size() == 1) {
        print_usage(console);
        return exit_success;
    }
    const Settings settings = parse_options(arguments, console);
    // A link without any files still goes on.
    if (settings.files.empty() && !settings.link_requested) {
        console.write(">> no source files\n");
        return exit_success;
    }
    if (settings.dropped_options || settings.unknown_model || refuses_command(settings, console))
        return exit_failure;
    try {
        ProgramRunner runner(console, settings.echo_level);
        return build(settings, runner, console) ? exit_success : exit_failure;
    } catch (const CannotStart&) {
    } catch (const PassKilled&) {
    }
    return exit_failure;
}

} // namespace kavrin::shell::cc
