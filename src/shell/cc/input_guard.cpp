#include "shell/cc/input_guard.h"

#include "common/host/files.h"
#include "common/host/path_names.h"
#include "shell/cc/file_names.h"
#include "shell/cc/linker_words.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace kavrin::shell::cc {
namespace {

// A name and the file that it leads to, looked up once: a command may name hundreds of files.
struct Place {
    Place(std::string_view role, std::string path)
        : role(role), path(std::move(path)), identity(identity_of(this->path)) {}

    std::string_view role;
    std::string path;
    std::optional<FileIdentity> identity;
};

// As same_entry: one file, or one name in one directory.
bool same_place(const Place& a, const Place& b) {
    if (a.identity && a.identity == b.identity)
        return true;
    return file_part(a.path) == file_part(b.path) && same_entry(a.path, b.path);
}

bool has_option(const Settings& settings, Pass pass, std::string_view option) {
    return std::ranges::find(settings.options_of(pass), option) != settings.options_of(pass).end();
}

class Files {
public:
    explicit Files(const Settings& settings) : settings_(settings) {
        for (const InputFile& file : settings.files) {
            if (file.kind == FileKind::KIND_C)
                add_c_file(file);
            else if (file.kind == FileKind::KIND_ASM)
                add_assembly_file(file);
            else
                add_object(file);
        }
        if (settings.link_requested)
            add_link();
    }

    // Names each output with the first input that it would replace; false when there is none.
    bool report(Console& console) const {
        std::vector<Place> all_inputs = sources_;
        all_inputs.insert(all_inputs.end(), linked_.begin(), linked_.end());
        std::vector<std::string> reported;
        report(pass_outputs_, all_inputs, reported, console);
        report(link_outputs_, sources_, reported, console);
        return !reported.empty();
    }

private:
    void add_c_file(const InputFile& file) {
        const CFileNames names = c_file_names(settings_, file.name);
        const std::string source = add_default_extension(names.source, "c");
        sources_.emplace_back("", source);
        if (has_option(settings_, Pass::kvfront, "-l"))
            output("preprocessed file", replace_extension(source, "pp"));
        if (has_option(settings_, Pass::kvfront, "-f"))
            output("prototype file", replace_extension(source, "pro"));
        if (settings_.preprocess_only)
            return;
        if (!settings_.from_if)
            output("intermediate file", names.intermediate);
        if (settings_.optimize && !settings_.from_if)
            output("optimized file", names.optimized);
        output("work file", names.work_file);
        if (settings_.interlist) {
            output("temporary assembly file", names.generated);
            output("interlisted file", names.merged);
        }
        output(settings_.keep_asm ? "assembly file" : "temporary assembly file", names.assembly);
        if (!settings_.compile_only)
            add_object_of(names.assembly, names.object);
    }

    void add_assembly_file(const InputFile& file) {
        const AssemblyFileNames names = assembly_file_names(settings_, file.name);
        if (!settings_.preprocess_asm) {
            sources_.emplace_back("", add_extension(names.source, "asm"));
            return add_object_of(names.source, names.object);
        }
        sources_.emplace_back("", names.source);
        output("preprocessed file", names.preprocessed);
        if (!settings_.preprocess_only)
            add_object_of(names.preprocessed, names.object);
    }

    void add_object_of(const std::string& assembly, const std::string& object) {
        output("object", object);
        if (lists_assembly(settings_))
            output("listing", listing_name(assembly));
    }

    // The linker looks for it in the object directory, but the user named this one.
    void add_object(const InputFile& file) {
        const Place read("", add_extension(name_for_linker(settings_, file), ".obj"));
        if (!same_place(read, Place("", file.name)))
            sources_.emplace_back("", file.name);
        linked_.push_back(read);
    }

    void add_link() {
        LinkerFiles files = read_linker_words(settings_.options_of(Pass::kvbind));
        for (std::string& input : files.inputs)
            linked_.emplace_back("", std::move(input));
        link_outputs_.emplace_back("executable", std::move(files.executable));
        if (files.map)
            link_outputs_.emplace_back("link map", std::move(*files.map));
    }

    // An output that two roads share is named once.
    static void report(const std::vector<Place>& outputs, const std::vector<Place>& inputs,
                       std::vector<std::string>& reported, Console& console) {
        for (const Place& output : outputs) {
            const auto input = std::ranges::find_if(
                inputs, [&](const Place& input) { return same_place(output, input); });
            if (input == inputs.end() || std::ranges::find(reported, output.path) != reported.end())
                continue;
            console.print(">> the %s %s would replace the input file %s\n", output.role,
                          output.path, input->path);
            reported.push_back(output.path);
        }
    }

    void output(std::string_view role, const std::string& path) {
        pass_outputs_.emplace_back(role, path);
    }

    const Settings& settings_;
    std::vector<Place> sources_;      // what the user named, that the link does not read
    std::vector<Place> linked_;       // what the link reads, which guards it against its outputs
    std::vector<Place> pass_outputs_; // what the passes before the link write or remove
    std::vector<Place> link_outputs_;
};

} // namespace

bool writes_over_an_input(const Settings& settings, Console& console) {
    return Files(settings).report(console);
}

} // namespace kavrin::shell::cc
