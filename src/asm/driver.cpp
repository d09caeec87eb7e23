#include "asm/driver.h"

#include "asm/output/cross_reference.h"
#include "asm/output/object_writer.h"
#include "asm/output/summary.h"
#include "asm/statement.h"
#include "common/host/files.h"

#include <cerrno>
#include <ctime>
#include <new>

namespace kavrin::assembler {
namespace {

void announce_pass(const Assembly& assembly, int number) {
    if (!assembly.options.quiet)
        assembly.console.print(" PASS %d\n", number);
}

void read_source(Pass& pass) {
    while (!pass.ended && pass.read_source_line())
        process_statement(pass);
}

void run_pass1(Assembly& assembly) {
    Listing no_listing(nullptr, {});
    Pass pass(assembly, no_listing, nullptr);
    read_source(pass);
}

void start_pass2(Assembly& assembly) {
    assembly.module.start_pass2(assembly.options.absolute_listing);
    if (assembly.cross_reference)
        assembly.module.symbols.record_occurrences();
}

void run_pass2(Pass& pass) {
    if (!pass.assembly.has_file_directive)
        pass.entries.make_file_symbol(pass.options.source_name);
    read_source(pass);
    if (pass.blocks.depth() > 0 || pass.input.in_macro()) {
        pass.report(Message::block_open_at_end);
        pass.show_message();
    }
    pass.sections.flush_all_sections();
}

void write_reports(Pass& pass) {
    Console& console = pass.assembly.console;
    report_undefined_symbols(pass.symbols, console, pass.listing);
    report_counts(pass.error_count, pass.warning_count, pass.options.quiet, console, pass.listing);
    if (pass.assembly.cross_reference && pass.listing.is_written())
        write_cross_reference(pass.symbols, pass.listing);
}

// An output file, or why there is none.
struct NewOutput {
    std::unique_ptr<OutputFile> file;
    std::string reason;
};

// No output may take the place of an input, nor of another output: `other` says which, when
// the name is that of one.
NewOutput create_output(const Assembly& assembly, const std::string& name,
                        std::string_view other = {}) {
    if (assembly.files.has_read(name))
        return {nullptr, "it is an input"};
    if (!other.empty())
        return {nullptr, std::string(other)};
    std::unique_ptr<OutputFile> file = OutputFile::create(name);
    if (!file)
        return {nullptr, host_reason(errno)};
    return {std::move(file), {}};
}

std::string listing_failure(const Options& options, std::string_view reason) {
    return format("\n>> cannot open listing file : %s (%s)\n", options.listing_name, reason);
}

FatalError macro_file_failure(std::string_view text) {
    return {format("Fatal I/O Error - %s.\n", text)};
}

// The object is written last, over whatever has its name.
std::unique_ptr<OutputFile> open_listing_file(const Assembly& assembly) {
    const Options& options = assembly.options;
    if (!options.listing)
        return nullptr;
    const bool is_object =
        !options.absolute_listing && same_entry(options.listing_name, options.object_name);
    NewOutput listing =
        create_output(assembly, options.listing_name, is_object ? "it is the object file" : "");
    if (!listing.file)
        assembly.console.write(listing_failure(options, listing.reason));
    return std::move(listing.file);
}

// Removed at the end, or kept for debugging: either would cost an output of its name.
std::unique_ptr<OutputFile> open_macro_file(const Assembly& assembly) {
    const Options& options = assembly.options;
    const std::string& name = options.macro_file_name;
    if (name.empty())
        return nullptr;
    std::string_view other;
    if (same_entry(name, options.object_name))
        other = "it is the object file";
    else if (options.listing && same_entry(name, options.listing_name))
        other = "it is the listing file";
    NewOutput macros = create_output(assembly, name, other);
    if (!macros.file)
        throw macro_file_failure(
            format("unable to open temp macro library : %s (%s)", name, macros.reason));
    return std::move(macros.file);
}

// The macro file stays only for debugging.
void close_text_files(const Options& options, std::unique_ptr<OutputFile> listing_file,
                      std::unique_ptr<OutputFile> macro_file) {
    if (listing_file && !listing_file->commit())
        throw FatalError{listing_failure(options, listing_file->reason())};
    if (options.debug && !macro_file->commit())
        throw macro_file_failure(
            format("cannot write to temporary macro file (%s)", macro_file->reason()));
}

void write_object_file(Pass& pass, std::time_t time) {
    const std::string& name = pass.options.object_name;
    const std::string bytes =
        make_object_file(pass.module, pass.entries, pass.debug, static_cast<std::uint32_t>(time));
    NewOutput object = create_output(pass.assembly, name);
    if (object.file) {
        object.file->write(bytes);
        if (object.file->commit())
            return;
        object.reason = object.file->reason();
    }
    throw FatalError{format("\n>> Cannot open object file : %s (%s)\n", name, object.reason)};
}

int assemble(const Options& options, Console& console) {
    const std::time_t start_time = std::time(nullptr);
    Assembly assembly(options, console);

    // Pass 1 is silent. It goes first because it finds the inputs, which the outputs must spare.
    run_pass1(assembly);
    std::unique_ptr<OutputFile> listing_file = open_listing_file(assembly);
    announce_pass(assembly, 1);
    std::unique_ptr<OutputFile> macro_file = open_macro_file(assembly);

    announce_pass(assembly, 2);
    start_pass2(assembly);
    Listing listing(listing_file.get(), listing_file ? date_text(start_time) : "");
    Pass pass(assembly, listing, macro_file.get());
    run_pass2(pass);
    write_reports(pass);
    close_text_files(options, std::move(listing_file), std::move(macro_file));

    if (pass.error_count > 0) {
        console.write("\nErrors in source - Assembler Aborted\n\n");
        return exit_failure;
    }
    // A name that was not defined, or a directory not searched, may have changed the code.
    if (options.dropped_options)
        return exit_failure;
    if (!options.absolute_listing)
        write_object_file(pass, start_time);
    return exit_success;
}

} // namespace

int run(Arguments arguments, Console& console) {
    try {
        const std::optional<Options> options = parse_command_line(arguments, console);
        return options ? assemble(*options, console) : exit_success;
    } catch (const FatalError& error) {
        console.write(error.text);
    } catch (const std::bad_alloc&) {
        console.write(">> Out of memory, Aborting\n");
    }
    return exit_failure;
}

} // namespace kavrin::assembler
