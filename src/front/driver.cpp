#include "front/driver.h"

#include "common/host/files.h"
#include "common/host/path_names.h"
#include "front/parse/parser.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace kavrin::front {
namespace {

struct OutputKind {
    std::size_t position; // among the file names on the command line
    std::string_view extension;
    std::string_view title;
};

constexpr OutputKind intermediate_file{1, "if", "I-file"};
constexpr OutputKind preprocessed_file{2, "pp", ".pp file"};
constexpr OutputKind prototype_file{3, "pro", "prototype file"};

// Null where the file is not wanted, or could not be opened.
struct Outputs {
    std::unique_ptr<DeferredFile> intermediate;
    std::unique_ptr<DeferredFile> preprocessed;
    std::unique_ptr<DeferredFile> prototypes;

    // The kind of the output that `name` would land on, if any.
    const OutputKind* kind_at(const std::string& name) const {
        const std::pair<const DeferredFile*, const OutputKind*> files[] = {
            {intermediate.get(), &intermediate_file},
            {preprocessed.get(), &preprocessed_file},
            {prototypes.get(), &prototype_file}};
        for (const auto& [file, kind] : files)
            if (file && same_entry(file->path(), name))
                return kind;
        return nullptr;
    }
};

std::string source_name(const Options& options, Console& console) {
    if (!options.quiet || options.file_names.empty())
        print_banner(console, "KAVRINM6x/7x ANSI C Compiler");
    return add_default_extension(options.file_names.empty()
                                     ? console.prompt("\n   Source file [.c]: ")
                                     : options.file_names.front(),
                                 "c");
}

void report_unopened(const OutputKind& kind, const std::string& name, std::string_view reason,
                     Console& console) {
    console.print(">> Cannot open %s '%s': %s\n", kind.title, name, reason);
}

// Why `name` may not be written, if it may not: no output takes the place of the source, nor of
// another output. An output is renamed into its place, so a hard link of the source is not the
// source's place, and the source stays as it was.
std::optional<std::string> refusal(const std::string& name, const Outputs& opened,
                                   const Context& context) {
    if (same_entry(name, context.position.file))
        return "it is the source file";
    if (const OutputKind* other = opened.kind_at(name))
        return format("it is the %s as well", other->title);
    errno = 0;
    if (!can_write(name))
        return errno != 0 ? host_reason(errno) : "it cannot be written";
    return std::nullopt;
}

std::unique_ptr<DeferredFile> open_output(const OutputKind& kind, const Outputs& opened,
                                          Context& context) {
    const std::vector<std::string>& names = context.options.file_names;
    const std::string name = kind.position < names.size()
                                 ? names[kind.position]
                                 : replace_extension(context.position.file, kind.extension);
    if (const std::optional<std::string> reason = refusal(name, opened, context)) {
        report_unopened(kind, name, *reason, context.console);
        return nullptr;
    }
    return std::make_unique<DeferredFile>(name);
}

// Nothing when the one that the run is for cannot be opened. It can do without the others.
std::optional<Outputs> open_outputs(Context& context) {
    const Options& options = context.options;
    Outputs outputs;
    if (!options.preprocess_only &&
        !(outputs.intermediate = open_output(intermediate_file, outputs, context)))
        return std::nullopt;
    if (options.write_pp)
        outputs.preprocessed = open_output(preprocessed_file, outputs, context);
    if (options.preprocess_only && !outputs.preprocessed)
        return std::nullopt;
    if (options.write_pro)
        outputs.prototypes = open_output(prototype_file, outputs, context);
    return outputs;
}

// False when the work was cut short.
bool runs_to_end(Context& context, auto work) {
    try {
        try {
            work();
            return true;
        } catch (const std::bad_alloc&) {
            context.diagnostics.abort(msg::out_of_memory);
        }
    } catch (const Abort&) {
        return false;
    }
}

void preprocess(Context& context, std::string_view source, Outputs& outputs) {
    Preprocessor preprocessor(context, source, outputs.preprocessed.get());
    while (preprocessor.pp_next_token().code != Tok::END) {
    }
}

void compile(Context& context, std::string_view source, Outputs& outputs, Arguments arguments,
             std::optional<IfileWriter>& writer) {
    Preprocessor preprocessor(context, source, outputs.preprocessed.get());
    Sema sema(context, writer.emplace(context, *outputs.intermediate, arguments),
              outputs.prototypes.get());
    parse_translation_unit(preprocessor, sema);
    sema.declarations.resolve_tentative_definitions();
}

bool has_included(const Context& context, const std::string& name) {
    return std::ranges::any_of(context.included,
                               [&](const std::string& header) { return same_entry(header, name); });
}

// Only now are the headers known that an output must spare, as it spared the source at the start.
bool close_output(DeferredFile* file, const OutputKind& kind, const Context& context) {
    if (!file)
        return true;
    if (has_included(context, file->path())) {
        report_unopened(kind, file->path(), "it is an input, read by #include", context.console);
        return false;
    }
    const std::optional<std::string> failure = file->commit();
    if (!failure)
        return true;
    context.console.print(">> %s write error on '%s': %s\n", kind.title, file->path(), *failure);
    return false;
}

// An intermediate file of an earlier run would pass for the result of this one.
void remove_older(const DeferredFile* file, const Context& context) {
    if (file && !has_included(context, file->path()))
        remove_file(file->path());
}

// The two text files are kept in spite of errors, to help in finding them. So is the intermediate
// file when it is being traced.
bool close_outputs(Outputs& outputs, bool is_sound, Context& context) {
    bool closed = close_output(outputs.preprocessed.get(), preprocessed_file, context);
    closed &= close_output(outputs.prototypes.get(), prototype_file, context);
    if ((is_sound && closed) || context.options.trace_ifile)
        closed &= close_output(outputs.intermediate.get(), intermediate_file, context);
    else
        remove_older(outputs.intermediate.get(), context);
    return closed;
}

} // namespace

int run(Arguments arguments, Console& console) {
    const Options options = process_command_line(arguments, console);
    Context context(options, console);
    context.position.file = source_name(options, console);
    const std::optional<std::string> source = read_file(context.position.file);
    if (!source) {
        console.print(">> Cannot open source file '%s': %s\n", context.position.file,
                      host_reason(errno));
        return exit_failure;
    }
    std::optional<Outputs> outputs = open_outputs(context);
    if (!outputs)
        return exit_failure;

    std::optional<IfileWriter> writer; // outlives an abort, so that a traced file gets its end
    bool is_sound = runs_to_end(context, [&] {
        if (options.preprocess_only)
            preprocess(context, *source, *outputs);
        else
            compile(context, *source, *outputs, arguments, writer);
    });
    if (!is_sound || context.diagnostics.error_count() != 0)
        context.diagnostics.report_hidden_failure();
    if (options.memory_stats)
        context.memory.print(console);
    is_sound &= (!writer || writer->finish()) && context.diagnostics.error_count() == 0 &&
                !options.dropped_words;
    return close_outputs(*outputs, is_sound, context) && is_sound ? exit_success : exit_failure;
}

} // namespace kavrin::front
