// A run ends in one of two ways. Normally the output is complete and the input is deleted; after an
// abnormal end there is no output and the input is still there, so the shell can go on without us.
#include "opt/driver.h"

#include "common/host/files.h"
#include "common/host/path_names.h"
#include "common/ifile/writer.h"
#include "opt/abort.h"
#include "opt/command_line.h"
#include "opt/phases.h"

#include <cerrno>
#include <new>

namespace kavrin::opt {
namespace {

struct FileNames {
    std::string input;
    std::string output;
    std::string trace; // when -# asks for one
};

FileNames choose_file_names(const std::vector<std::string>& given, Console& console) {
    const std::string input =
        given.empty() ? console.prompt("\n   Intermediate file [.if]: ") : given[0];
    return {names_device_or_pipe(input) ? input : replace_extension(input, "if"),
            given.size() > 1 ? add_default_extension(given[1], "opt")
                             : add_extension(strip_extension(input), "opt"),
            replace_extension(input, "odb")};
}

void print_bytes(Console& console, std::string_view bytes) {
    for (const char byte : bytes.substr(0, std::min(bytes.find('\0'), ifile::block_size)))
        console.print("  0x%x", static_cast<unsigned char>(byte));
    console.write('\n');
}

void report_bad_signature(Console& console, std::string_view input) {
    console.print(">> Invalid icode file, Aborting\n");
    print_bytes(console, input);
    print_bytes(console, ifile::signature);
}

// False, after a message, when the output is not whole.
bool write_output(ifile::Reader& in, OutputFile& output, const Options& options, Trace& trace,
                  Arguments arguments) {
    Console& console = trace.console();
    try {
        optimize_file(in, output, options, trace, ifile::command_line_comment(arguments));
        if (output.commit())
            return true;
        console.print("\n>> Cannot write output icode file : %s (%s), Aborting\n", output.path(),
                      output.reason());
    } catch (const Abort& abort) {
        console.write(abort.message);
    } catch (const ifile::DoesNotFit&) {
        console.print("\n>>>ERROR - TOO LARGE FOR AN ICODE FILE - OPTIMIZER ABORTED\n");
    } catch (const std::bad_alloc&) {
        trace.announce("\n>>>ERROR - OUT OF MEMORY - OPTIMIZER ABORTED\n");
    }
    return false;
}

int optimize(const CommandLine& line, const FileNames& names, Trace& trace, Arguments arguments) {
    Console& console = trace.console();
    const std::optional<std::string> input = read_file(names.input);
    if (!input) {
        console.print("\n>> Cannot open input icode file : %s (%s), Aborting\n", names.input,
                      host_reason(errno));
        return exit_failure;
    }
    ifile::Reader in(*input);
    if (!in.read_signature()) {
        report_bad_signature(console, *input);
        return exit_failure;
    }
    // Writing the output over the input or the trace would lose one of them.
    std::string_view taken_by;
    if (same_entry(names.input, names.output))
        taken_by = "it is the input";
    else if (trace && same_entry(names.trace, names.output))
        taken_by = "it is the trace";
    const auto output = taken_by.empty() ? OutputFile::create(names.output) : nullptr;
    if (!output) {
        console.print("\n>> Cannot open output icode file : %s (%s), Aborting\n", names.output,
                      taken_by.empty() ? host_reason(errno) : std::string(taken_by));
        return exit_failure;
    }

    if (line.options.volatile_all)
        trace.announce("\n>>>> Warning: All non-auto lvalues are considered VOLATILE.\n\n");
    if (line.unknown_model)
        console.print("\n>>>> Warning: unrecognized option: '-v%d'\n\n", *line.unknown_model);

    if (!write_output(in, *output, line.options, trace, arguments)) {
        trace.announce("\n>>>> Optimizer terminated abnormally.\n");
        return exit_failure;
    }
    trace.print("\n== END OF DEBUG OUTPUT==\n");
    return exit_success;
}

// The trace is closed last, so that it tells how the run ended. When it cannot be written, the run
// has failed after all, and ends as every failure does.
int optimize_with_trace(const CommandLine& line, const FileNames& names, Arguments arguments,
                        Console& console) {
    const int debug_level = line.options.debug_level;
    // A trace that is the input, by another name, would empty it before it is read.
    const bool is_taken = same_entry(names.input, names.trace);
    const auto debug_file =
        debug_level > 0 && !is_taken ? OutputFile::create(names.trace) : nullptr;
    if (debug_level > 0 && !debug_file) {
        console.print("\n>> Cannot open debug file : %s (%s), Aborting\n", names.trace,
                      is_taken ? "it is the input" : host_reason(errno));
        return exit_failure;
    }
    Trace trace(console, debug_file.get(), debug_level);
    const int status = optimize(line, names, trace, arguments);
    if (debug_file && !debug_file->commit()) {
        console.print("\n>> Cannot write debug file : %s (%s)\n", names.trace,
                      debug_file->reason());
        if (status == exit_success) {
            remove_file(names.output);
            console.print("\n>>>> Optimizer terminated abnormally.\n");
        }
        return exit_failure;
    }
    if (status == exit_success && line.options.delete_input)
        remove_file(names.input);
    return status;
}

int run_optimizer(Arguments arguments, Console& console) {
    const CommandLine line = read_command_line(arguments, console);
    if (line.stop)
        return exit_success;
    if (line.file_names.empty() || !line.options.quiet_mode)
        print_banner(console, "KAVRINM6x/7x ANSI C Optimizer");
    if (line.file_names.size() > 2) {
        console.print("\n>>>> ERROR - Garbage on command line\n\n");
        return exit_failure;
    }
    return optimize_with_trace(line, choose_file_names(line.file_names, console), arguments,
                               console);
}

} // namespace

int run(Arguments arguments, Console& console) {
    return run_on_deep_stack(run_optimizer, arguments, console);
}

} // namespace kavrin::opt
