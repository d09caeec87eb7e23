/*
 * Settles the file names, reads the whole input into memory and manages the outputs from creation
 * to commit. The constructor does the first two, `create_outputs` must run before `finish`, and
 * `show_in_temp_file` may be called in between. Any failure prints a message and throws `Abort`,
 * so no method returns after an error.
 */
#include "codegen/files.h"

#include "codegen/diagnostics.h"
#include "common/host/path_names.h"

#include <cerrno>

namespace kavrin::codegen {

Files::Files(const Options& options, Console& console) : options_(options), console_(console) {
    constexpr std::size_t max_names = 3;
    const std::vector<std::string>& names = options.file_names;
    if (names.size() > max_names) {
        console.write("\n>> Too many arguments on command line");
        throw Abort{};
    }
    input_name_ = add_default_extension(
        names.empty() ? console.prompt("\n   Intermediate file [.if]: ") : names[0], "if");
    // A name that is given gets the extension only as a default; one left out is derived from the
    // input. With just `a` on the command line, the files are `a.if`, `a.asm` and `a.tmp`.
    const auto name_at = [&](std::size_t index, std::string_view extension) {
        return index < names.size() ? add_default_extension(names[index], extension)
                                    : replace_extension(input_name_, extension);
    };
    output_name_ = name_at(1, "asm");
    temp_name_ = name_at(2, "tmp");

    std::optional<std::string> bytes = read_file(input_name_);
    if (!bytes)
        fail("open", "icode", input_name_, host_reason(errno));
    input_ = std::move(*bytes);
}

void Files::create_outputs() {
    temp_ = create("temp", temp_name_);
    output_ = create("output", output_name_);
    if (options_.trace)
        debug_ = create("debug", replace_extension(input_name_, "bug"));
}

// One file cannot have two roles.
std::unique_ptr<OutputFile> Files::create(std::string_view role, const std::string& name) {
    // `temp_` and `output_` are null until they have been created, so a name is compared only with
    // roles already taken. The check comes before creation, so a clash never opens a file that is
    // in use.
    std::string_view taken_by;
    if (same_entry(name, input_name_))
        taken_by = "it is the input file";
    else if (temp_ && same_entry(name, temp_name_))
        taken_by = "it is the temp file";
    else if (output_ && same_entry(name, output_name_))
        taken_by = "it is the output file";
    if (!taken_by.empty())
        fail("open", role, name, taken_by);
    std::unique_ptr<OutputFile> file = OutputFile::create(name);
    if (!file)
        fail("open", role, name, host_reason(errno));
    return file;
}

void Files::show_in_temp_file(std::span<const Line> lines) {
    if (!options_.keep_temp)
        return;
    std::string text;
    for (const Line& line : lines)
        text += temp_file_text(line);
    // Each call overwrites the text from its start. If an earlier call left 100 characters and
    // this one has 40, the other 60 stay behind the null character; a longer text extends the
    // string.
    text.append("D\n").push_back('\0');
    temp_text_.replace(0, text.size(), text);
}

// The input is removed last because a failed commit throws: it is still there if any output could
// not be written. With `keep_output` false, the output file is simply not committed.
void Files::finish(bool keep_output) {
    if (options_.keep_temp) {
        temp_->write(temp_text_);
        commit("temp", *temp_);
    }
    if (debug_)
        commit("debug", *debug_);
    if (keep_output)
        commit("output", *output_);
    if (!options_.keep_input)
        remove_file(input_name_);
}

void Files::commit(std::string_view role, OutputFile& file) {
    if (!file.commit())
        fail("write", role, file.path(), file.reason());
}

void Files::fail(std::string_view verb, std::string_view role, std::string_view name,
                 std::string_view reason) {
    if (reason.empty())
        console_.print("\n>> Cannot %s %s file: %s, Aborting\n", verb, role, name);
    else
        console_.print("\n>> Cannot %s %s file: %s (%s), Aborting\n", verb, role, name, reason);
    throw Abort{};
}

} // namespace kavrin::codegen
