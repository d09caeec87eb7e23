#include "shell/cc/file_names.h"

#include "common/host/path_names.h"
#include "common/host/program_runner.h"

#include <algorithm>

namespace kavrin::shell::cc {
namespace {

std::string in_directory(std::string_view directory, std::string_view base,
                         std::string_view extension) {
    return as_operand(make_path(directory, base, extension));
}

std::string here(std::string_view base, std::string_view extension) {
    return in_directory("", base, extension);
}

std::string temporary(const Settings& settings, std::string_view base, std::string_view extension) {
    return in_directory(settings.temp_dir, base, extension);
}

std::string object(const Settings& settings, std::string_view base) {
    return in_directory(settings.obj_dir, base, settings.obj_ext);
}

} // namespace

CFileNames c_file_names(const Settings& settings, const std::string& source) {
    const std::string base = split_path(source).base;
    CFileNames names{
        .source = as_operand(source),
        .intermediate = temporary(settings, base, "if"),
        .optimized = temporary(settings, base, "opt"),
        .work_file = temporary(settings, base, "tmp"),
        .generated = settings.keep_asm && !settings.interlist
                         ? here(base, settings.asm_ext)
                         : temporary(settings, base, settings.asm_ext),
        .merged = here(base, "cl"),
        .object = object(settings, base),
    };
    names.assembly = settings.interlist ? here(base, settings.asm_ext) : names.generated;
    return names;
}

const std::string& code_generator_input(const Settings& settings, const CFileNames& names) {
    return settings.optimize ? names.optimized : names.intermediate;
}

AssemblyFileNames assembly_file_names(const Settings& settings, const std::string& source) {
    const std::string base = split_path(source).base;
    if (!settings.preprocess_asm)
        return {.source = as_operand(source), .object = object(settings, base)};
    return {
        .source = add_extension(as_operand(source), settings.asm_ext),
        .preprocessed =
            settings.preprocess_only ? here(base, "pp") : temporary(settings, base, "pp"),
        .object = object(settings, base),
    };
}

// The linker supplies ".obj" itself, but only to a name without a dot.
std::string name_for_linker(const Settings& settings, const InputFile& file) {
    const PathParts parts = split_path(file.name);
    const std::string& extension =
        file.kind == FileKind::KIND_OBJ ? parts.extension : settings.obj_ext;
    const bool is_implied = extension == "obj" && !has_extension(parts.base);
    return in_directory(settings.obj_dir, parts.base, is_implied ? "" : extension);
}

namespace {

bool has_option(const Settings& settings, Pass pass, std::string_view option) {
    const Words& options = settings.options_of(pass);
    return std::ranges::find(options, option) != options.end();
}

void add_object_of(const Settings& settings, const std::string& assembly, const std::string& object,
                   std::vector<RoadOutput>& outputs) {
    using enum Pass;
    // An absolute listing is all that kvmac makes then, and an earlier object stays as it was.
    if (!settings.absolute_listing)
        outputs.push_back({"object", object, kvmac, false});
    if (lists_assembly(settings))
        outputs.push_back({"listing", listing_name(assembly), kvmac, false});
}

} // namespace

std::vector<RoadOutput> c_file_outputs(const Settings& settings, const CFileNames& names) {
    using enum Pass;
    std::vector<RoadOutput> outputs;
    const std::string source = add_default_extension(names.source, "c");
    if (has_option(settings, kvfront, "-l"))
        outputs.push_back({"preprocessed file", replace_extension(source, "pp"), kvfront, false});
    if (has_option(settings, kvfront, "-f"))
        outputs.push_back({"prototype file", replace_extension(source, "pro"), kvfront, false});
    if (settings.preprocess_only)
        return outputs;
    if (!settings.from_if)
        outputs.push_back({"intermediate file", names.intermediate, kvfront, true});
    if (settings.optimize && !settings.from_if)
        outputs.push_back({"optimized file", names.optimized, kvtune, true});
    outputs.push_back({"work file", names.work_file, kvgen, true});
    if (settings.interlist) {
        outputs.push_back({"temporary assembly file", names.generated, kvgen, true, true});
        outputs.push_back({"interlisted file", names.merged, kvmerge, true});
    }
    outputs.push_back({settings.keep_asm ? "assembly file" : "temporary assembly file",
                       names.assembly, settings.interlist ? kvmerge : kvgen, !settings.keep_asm});
    if (!settings.compile_only)
        add_object_of(settings, names.assembly, names.object, outputs);
    return outputs;
}

std::vector<RoadOutput> assembly_file_outputs(const Settings& settings,
                                              const AssemblyFileNames& names) {
    std::vector<RoadOutput> outputs;
    if (!settings.preprocess_asm) {
        add_object_of(settings, names.source, names.object, outputs);
        return outputs;
    }
    outputs.push_back(
        {"preprocessed file", names.preprocessed, Pass::kvfront, !settings.preprocess_only});
    if (!settings.preprocess_only)
        add_object_of(settings, names.preprocessed, names.object, outputs);
    return outputs;
}

// The work file is one of them: kvgen writes it and reads it back, and kvmac its macro file alike.
std::vector<HandedFile> handed_files(const Settings& settings, const CFileNames& names) {
    using enum Where;
    if (settings.preprocess_only)
        return {};
    std::vector<HandedFile> files;
    if (!settings.from_if || !settings.optimize)
        files.push_back({"intermediate file", names.intermediate, temporary_directory});
    if (settings.optimize)
        files.push_back({"optimized file", names.optimized, temporary_directory});
    files.push_back({"work file", names.work_file, temporary_directory});
    if (settings.interlist) {
        files.push_back({"temporary assembly file", names.generated, temporary_directory});
        files.push_back({"interlisted file", names.merged, current_directory});
    }
    if (!settings.compile_only)
        files.push_back(
            settings.keep_asm
                ? HandedFile{"assembly file", names.assembly, current_directory}
                : HandedFile{"temporary assembly file", names.assembly, temporary_directory});
    return files;
}

std::vector<HandedFile> handed_files(const Settings& settings, const AssemblyFileNames& names) {
    if (!settings.preprocess_asm || settings.preprocess_only)
        return {};
    return {{"preprocessed file", names.preprocessed, Where::temporary_directory}};
}

// A road keeps what it makes and does not remove: the assembly file that kvgen or kvmerge leaves
// in the current directory, the object, and what the front end and the assembler write beside
// their inputs.
std::vector<HandedFile> kept_files(const std::vector<RoadOutput>& outputs) {
    using enum Pass;
    std::vector<HandedFile> files;
    for (const RoadOutput& output : outputs) {
        if (output.is_temporary)
            continue;
        const Where place = output.role == "object" ? Where::object_directory
                            : output.writer == kvgen || output.writer == kvmerge
                                ? Where::current_directory
                                : Where::elsewhere;
        files.push_back({output.role, output.path, place});
    }
    return files;
}

std::vector<HandedFile> kept_files(const Settings& settings, const CFileNames& names) {
    using enum Where;
    std::vector<HandedFile> files = kept_files(c_file_outputs(settings, names));
    if (settings.preprocess_only)
        return files;
    // Under --z kvgen leaves its input, whichever of the two that is.
    if (settings.keep_intermediate) {
        files.push_back({"intermediate file", names.intermediate, temporary_directory});
        if (settings.optimize && !settings.from_if)
            files.push_back({"optimized file", names.optimized, temporary_directory});
    }
    // kvgen names it after its input, beside it.
    if (has_option(settings, Pass::kvgen, "-#"))
        files.push_back(
            {"debug file", replace_extension(names.intermediate, "bug"), temporary_directory});
    return files;
}

std::string linked_object(const Settings& settings, const InputFile& file) {
    return add_extension(name_for_linker(settings, file), ".obj");
}

bool lists_assembly(const Settings& settings) {
    const Words& options = settings.options_of(Pass::kvmac);
    return std::ranges::any_of(options, [](const std::string& option) {
        return option == "-l" || option == "-x" || option == "-a";
    });
}

std::string listing_name(const std::string& assembly) {
    return replace_extension(add_extension(assembly, "asm"), "lst");
}

} // namespace kavrin::shell::cc
