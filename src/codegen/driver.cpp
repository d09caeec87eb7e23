/*
 * Runs the generator from arguments to exit code. generate parses the options, opens the input,
 * compiles the module and hands the outcome to files.finish. run wraps it and turns the exceptions
 * it catches into exit_failure, with a message unless one was printed already.
 */
#include "codegen/driver.h"

#include "codegen/diagnostics.h"
#include "codegen/files.h"
#include "codegen/module.h"
#include "codegen/options.h"

namespace kavrin::codegen {
namespace {

int generate(Arguments arguments, Console& console) {
    const Options options = parse_arguments(arguments, console);
    if (!options.quiet || options.file_names.empty())
        print_banner(console, "KAVRINM6x/7x C Code Generator");

    Files files(options, console);
    ifile::Reader input(files.input());
    // Tested before create_outputs, so that a wrong signature ends the run ahead of that call.
    if (!input.read_signature())
        throw DamagedInput();
    files.create_outputs();

    const bool compiled = compile_module(input, files, options, arguments, console);
    // Reached for a failed module too, but not after an exception.
    files.finish(compiled);
    if (!compiled)
        console.write("\n>> Errors in module, no output generated\n");
    return compiled ? exit_success : exit_failure;
}

} // namespace

int run(Arguments arguments, Console& console) {
    try {
        return run_on_deep_stack(generate, arguments, console);
    } catch (const DamagedInput&) {
        console.write("\n>> Invalid intermediate file, Aborting\n");
    } catch (const Abort&) {
        // Its message has been printed.
    } catch (const std::bad_alloc&) {
        console.write(">> COMPILER ERROR: OUT OF MEMORY - CODEGEN ABORTED\n");
    }
    return exit_failure;
}

} // namespace kavrin::codegen
