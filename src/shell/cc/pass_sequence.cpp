#include "shell/cc/pass_sequence.h"

#include "common/host/path_names.h"
#include "shell/cc/options.h"

#include <algorithm>

namespace kavrin::shell::cc {
namespace {

constexpr int super_quiet = 2;

std::string in_directory(std::string_view directory, std::string_view base,
                         std::string_view extension) {
    return as_operand(make_path(directory, base, extension));
}

std::string here(std::string_view base, std::string_view extension) {
    return in_directory("", base, extension);
}

} // namespace

bool PassSequence::compile_c_file(const std::string& source) {
    announce('[', source, ']');
    const std::string base = split_path(source).base;
    std::string intermediate = temporary(base, "if");
    if (!settings_.from_if) {
        if (!run(Pass::kvfront, {as_operand(source), intermediate}))
            return false;
        if (settings_.preprocess_only)
            return true;
        if (settings_.optimize)
            intermediate = optimized(intermediate, base);
    }

    const std::string work_file = temporary(base, "tmp");
    std::string assembly = settings_.keep_asm && !settings_.interlist
                               ? here(base, settings_.asm_ext)
                               : temporary(base, settings_.asm_ext);
    if (!run(Pass::kvgen, {intermediate, assembly, work_file}))
        return false;
    if (settings_.interlist && !interlist(assembly, base))
        return false;
    if (!settings_.compile_only && !run(Pass::kvmac, {assembly, object(base), "-t" + work_file}))
        return false;
    if (!settings_.keep_asm)
        runner_.delete_file(assembly);
    return true;
}

bool PassSequence::assemble_file(std::string source) {
    announce('<', source, '>');
    const std::string base = split_path(source).base;
    source = as_operand(source);
    if (!settings_.preprocess_asm)
        return run(Pass::kvmac, {source, object(base)});

    source = add_extension(source, settings_.asm_ext);
    if (settings_.preprocess_only)
        return preprocess_assembly(source, here(base, "pp"));
    const std::string preprocessed = temporary(base, "pp");
    if (!preprocess_assembly(source, preprocessed) ||
        !run(Pass::kvmac, {preprocessed, object(base)}))
        return false;
    runner_.delete_file(preprocessed);
    return true;
}

bool PassSequence::link_files() {
    announce('<', "Linking", '>');
    Words arguments;
    if (settings_.quiet_level > 0)
        arguments.emplace_back("-q");
    // Compiled C needs its variables initialized; the user's own -cr comes later and wins.
    if (std::ranges::count(settings_.files, FileKind::KIND_C, &InputFile::kind) != 0)
        arguments.emplace_back("-c");
    for (const InputFile& file : settings_.files)
        arguments.push_back(name_for_linker(file));
    const Words& options = settings_.options_of(Pass::kvbind);
    arguments.insert(arguments.end(), options.begin(), options.end());
    return runner_.run_program(std::string(info(Pass::kvbind).program), arguments);
}

bool PassSequence::run(Pass pass, const Words& operands) {
    Words arguments = settings_.options_of(pass);
    arguments.insert(arguments.end(), operands.begin(), operands.end());
    return runner_.run_program(std::string(info(pass).program), arguments);
}

void PassSequence::announce(char open, const std::string& file, char close) {
    const PathParts parts = split_path(file);
    if (settings_.quiet_level < super_quiet)
        console_.print("%c%s%c\n", open, make_path("", parts.base, parts.extension), close);
}

// The file to generate code from. When the optimizer fails, that is still the front end's.
std::string PassSequence::optimized(const std::string& intermediate, const std::string& base) {
    std::string output = temporary(base, "opt");
    if (run(Pass::kvtune, {intermediate, output}))
        return output;
    runner_.delete_file(output);
    return intermediate;
}

bool PassSequence::interlist(std::string& assembly, const std::string& base) {
    const std::string merged = here(base, "cl");
    if (!run(Pass::kvmerge, {assembly, merged}))
        return false;
    runner_.delete_file(assembly);
    assembly = here(base, settings_.asm_ext);
    return runner_.rename_file(merged, assembly);
}

bool PassSequence::preprocess_assembly(const std::string& source, const std::string& preprocessed) {
    Words arguments = settings_.options_of(Pass::kvfront);
    add_option(arguments, Pass::kvfront, "-on", console_);
    arguments.insert(arguments.end(), {source, "null", preprocessed});
    return runner_.run_program(std::string(info(Pass::kvfront).program), arguments);
}

std::string PassSequence::temporary(const std::string& base, std::string_view extension) const {
    return in_directory(settings_.temp_dir, base, extension);
}

std::string PassSequence::object(const std::string& base) const {
    return in_directory(settings_.obj_dir, base, settings_.obj_ext);
}

// The linker supplies ".obj" itself, but only to a name without a dot.
std::string PassSequence::name_for_linker(const InputFile& file) const {
    const PathParts parts = split_path(file.name);
    const std::string& extension =
        file.kind == FileKind::KIND_OBJ ? parts.extension : settings_.obj_ext;
    const bool is_implied = extension == "obj" && !has_extension(parts.base);
    return in_directory(settings_.obj_dir, parts.base, is_implied ? "" : extension);
}

} // namespace kavrin::shell::cc
