#include "asm/driver.h"

#include "asm/output/cross_reference.h"
#include "asm/output/object_writer.h"
#include "asm/output/summary.h"
#include "asm/statement.h"
#include "common/host/files.h"

#include <cerrno>
#include <ctime>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <unistd.h>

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

// At the head of the listing, as on the console.
void list_command_line_messages(Pass& pass) {
    for (const CommandLineMessage& message : pass.options.messages)
        pass.listing.write_line(format(" *********  %s", message.text));
}

void run_pass2(Pass& pass) {
    list_command_line_messages(pass);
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
    // The command line's messages count as a statement's would: an option left out fails the run
    // as an error does, so the summary does not call it clean.
    const Options& options = pass.options;
    report_counts(pass.error_count + options.count_messages(true),
                  pass.warning_count + options.count_messages(false), options.quiet, console,
                  pass.listing);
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

// The macro file is removed at the end, or kept for debugging: either would cost an output of its
// name. The names are known before any output is opened, and so is a refusal, which then leaves
// every earlier file alone.
void refuse_macro_file_name(const Assembly& assembly) {
    const Options& options = assembly.options;
    const std::string& name = options.macro_file_name;
    std::string_view other;
    if (assembly.files.has_read(name))
        other = "it is an input";
    else if (same_entry(name, options.object_name))
        other = "it is the object file";
    else if (options.listing && same_entry(name, options.listing_name))
        other = "it is the listing file";
    if (!name.empty() && !other.empty())
        throw macro_file_failure(
            format("unable to open temp macro library : %s (%s)", name, other));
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

// Until the run knows what becomes of the object, a failure takes the earlier one away: it could
// pass for the result of the run that failed. Errors in the source keep it, and so does -a, which
// writes none; once the object is being written, the new one sees to it.
class EarlierObject {
public:
    explicit EarlierObject(const Assembly& assembly) {
        const Options& options = assembly.options;
        if (!options.absolute_listing && !assembly.files.has_read(options.object_name))
            target_ = output_target(options.object_name);
    }
    EarlierObject(const EarlierObject&) = delete;
    EarlierObject& operator=(const EarlierObject&) = delete;
    // Found beforehand, so that even a run out of memory can do this.
    ~EarlierObject() {
        if (target_ && identity_of(*target_))
            ::unlink(target_->c_str());
    }

    void settle() { target_.reset(); }

private:
    std::optional<std::string> target_; // at the end of the links
};

// The outputs of the second pass, and how they are put in place: the listing and the object
// together, as the listing shows the object's words. A failed write leaves neither.
class Outputs {
public:
    Outputs(const Assembly& assembly, std::unique_ptr<OutputFile> listing)
        : assembly_(assembly), earlier_object_(assembly), listing_(std::move(listing)) {}

    TextOutput* listing() const { return listing_.get(); }
    TextOutput* macros() const { return macros_.get(); }

    // Its name has been judged already.
    void open_macro_file() {
        const std::string& name = assembly_.options.macro_file_name;
        if (name.empty())
            return;
        NewOutput macros = create_output(assembly_, name);
        if (!macros.file)
            throw macro_file_failure(
                format("unable to open temp macro library : %s (%s)", name, macros.reason));
        macros_ = std::move(macros.file);
    }

    // The macro file stays only for debugging.
    void keep_macro_file() {
        if (assembly_.options.debug && macros_ && !macros_->commit())
            throw macro_file_failure(format("cannot write to temporary macro file : %s (%s)",
                                            macros_->path(), macros_->reason()));
    }

    // Without an object: an earlier one stays.
    void commit_listing() {
        earlier_object_.settle();
        commit({listing_.get()});
    }

    void commit_with_object(std::string_view bytes) {
        const std::string& name = assembly_.options.object_name;
        // An object that cannot be opened was never touched.
        earlier_object_.settle();
        NewOutput object = create_output(assembly_, name);
        if (!object.file)
            throw FatalError{
                format("\n>> Cannot open object file : %s (%s)\n", name, object.reason)};
        object.file->write(bytes);
        commit({listing_.get(), object.file.get()});
    }

private:
    // A null one is no file.
    void commit(std::initializer_list<OutputFile*> files) {
        const OutputFile* failed = set_.commit(files);
        if (!failed)
            return;
        const Options& options = assembly_.options;
        if (failed == listing_.get())
            throw FatalError{format("\n>> cannot write listing file : %s (%s)\n",
                                    options.listing_name, failed->reason())};
        throw FatalError{format("\n>> Cannot write object file : %s (%s)\n", options.object_name,
                                failed->reason())};
    }

    const Assembly& assembly_;
    EarlierObject earlier_object_;
    std::unique_ptr<OutputFile> listing_;
    std::unique_ptr<OutputFile> macros_;
    OutputSet set_;
};

int assemble(const Options& options, Console& console) {
    const std::time_t start_time = std::time(nullptr);
    Assembly assembly(options, console);

    // Pass 1 is silent. It goes first because it finds the inputs, which the outputs must spare.
    run_pass1(assembly);
    refuse_macro_file_name(assembly);
    std::unique_ptr<OutputFile> listing_file = open_listing_file(assembly);
    announce_pass(assembly, 1);
    Outputs outputs(assembly, std::move(listing_file));
    outputs.open_macro_file();

    announce_pass(assembly, 2);
    start_pass2(assembly);
    Listing listing(outputs.listing(), outputs.listing() ? date_text(start_time) : "");
    Pass pass(assembly, listing, outputs.macros());
    run_pass2(pass);
    write_reports(pass);
    outputs.keep_macro_file();

    if (pass.error_count > 0) {
        outputs.commit_listing();
        console.write("\nErrors in source - Assembler Aborted\n\n");
        return exit_failure;
    }
    // A name that was not defined, or a directory not searched, may have changed the code.
    const bool left_out_options = options.count_messages(true) > 0;
    if (left_out_options) {
        outputs.commit_listing();
        return exit_failure;
    }
    if (options.absolute_listing) {
        outputs.commit_listing();
        return exit_success;
    }
    outputs.commit_with_object(make_object_file(pass.module, pass.entries, pass.debug,
                                                static_cast<std::uint32_t>(start_time)));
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
