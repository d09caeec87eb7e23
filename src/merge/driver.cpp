#include "merge/driver.h"

#include "common/host/files.h"
#include "common/host/path_names.h"
#include "common/host/text.h"
#include "merge/interlist.h"

#include <algorithm>
#include <cerrno>

namespace kavrin::merge {
namespace {

struct CommandLine {
    bool quiet = false;
    Style style;
    std::vector<std::string> files;
};

CommandLine parse_arguments(Arguments arguments) {
    CommandLine command;
    for (const std::string& word : arguments.subspan(1)) {
        if (!word.starts_with('-')) {
            command.files.push_back(word);
            continue;
        }
        const std::string letters = to_lower(word);
        command.quiet |= is_one_of('q', letters);
        command.style.ruled |= is_one_of('b', letters);
        command.style.drops_directives |= is_one_of('r', letters);
    }
    return command;
}

} // namespace

int run(Arguments arguments, Console& console) {
    const CommandLine command = parse_arguments(arguments);
    if (!command.quiet)
        print_banner(console, "KAVRINM6x/7x C Interlister");
    if (command.files.empty() || command.files.size() > 2) {
        console.write("Usage: kvmerge [-q] [-b] [-r] input[.asm] [output[.cl]]\n");
        return exit_failure;
    }

    const std::string input = add_default_extension(command.files[0], "asm");
    const std::string output = command.files.size() == 2
                                   ? add_default_extension(command.files[1], "cl")
                                   : replace_extension(input, "cl");
    const std::optional<std::string> assembly = read_file(input);
    if (!assembly) {
        console.print(">> Cannot open input file: %s (%s)\n", input, host_reason(errno));
        return exit_failure;
    }
    // The output takes the place of no input: the assembly file, nor a C file that it names.
    const Interlisting merged = interlist(*assembly, command.style);
    const bool is_input = same_entry(input, output) ||
                          std::ranges::any_of(merged.sources, [&](const std::string& source) {
                              return same_entry(source, output);
                          });
    if (is_input) {
        console.print(">> Cannot write output file: %s (it is an input)\n", output);
        return exit_failure;
    }
    const auto file = OutputFile::create(output);
    if (!file) {
        console.print(">> Cannot write output file: %s (%s)\n", output, host_reason(errno));
        return exit_failure;
    }
    file->write(merged.text);
    if (!file->commit()) {
        console.print(">> Cannot write output file: %s (%s)\n", output, file->reason());
        return exit_failure;
    }
    return exit_success;
}

} // namespace kavrin::merge
