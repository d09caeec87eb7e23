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

bool lists_assembly(const Settings& settings) {
    const Words& options = settings.options_of(Pass::kvmac);
    return std::ranges::any_of(
        options, [](const std::string& option) { return option == "-l" || option == "-x"; });
}

std::string listing_name(const std::string& assembly) {
    return replace_extension(add_extension(assembly, "asm"), "lst");
}

} // namespace kavrin::shell::cc
