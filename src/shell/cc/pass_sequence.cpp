#include "shell/cc/pass_sequence.h"

#include "common/host/path_names.h"
#include "shell/cc/options.h"

#include <algorithm>

namespace kavrin::shell::cc {
namespace {

constexpr int super_quiet = 2;

} // namespace

bool PassSequence::compile_c_file(const std::string& source) {
    announce('[', source, ']');
    Temporaries temporaries(runner_);
    if (!compile(c_file_names(settings_, source), temporaries))
        return false;
    temporaries.let_go_all();
    return true;
}

bool PassSequence::compile(const CFileNames& names, Temporaries& temporaries) {
    std::string intermediate = names.intermediate;
    if (!settings_.from_if) {
        if (!settings_.preprocess_only)
            temporaries.hold(intermediate);
        if (!run(Pass::kvfront, {names.source, intermediate}))
            return false;
        if (settings_.preprocess_only)
            return true;
        if (settings_.optimize)
            intermediate = optimized(names, temporaries);
    }

    if (settings_.keep_intermediate)
        temporaries.let_go(intermediate);
    temporaries.hold(names.work_file);
    if (settings_.interlist || !settings_.keep_asm)
        temporaries.hold(names.generated);
    if (!run(Pass::kvgen, {intermediate, names.generated, names.work_file}))
        return false;
    temporaries.let_go(intermediate);
    if (settings_.interlist && !interlist(names, temporaries))
        return false;
    if (!settings_.compile_only &&
        !run(Pass::kvmac, {names.assembly, names.object, "-t" + names.work_file}))
        return false;
    if (!settings_.keep_asm)
        runner_.delete_file(names.assembly);
    return true;
}

bool PassSequence::assemble_file(const std::string& source) {
    announce('<', source, '>');
    const AssemblyFileNames names = assembly_file_names(settings_, source);
    if (!settings_.preprocess_asm)
        return run(Pass::kvmac, {names.source, names.object});
    if (settings_.preprocess_only)
        return preprocess_assembly(names);

    Temporaries temporaries(runner_);
    temporaries.hold(names.preprocessed);
    if (!preprocess_assembly(names) || !run(Pass::kvmac, {names.preprocessed, names.object}))
        return false;
    runner_.delete_file(names.preprocessed);
    temporaries.let_go_all();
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
        arguments.push_back(name_for_linker(settings_, file));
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
std::string PassSequence::optimized(const CFileNames& names, Temporaries& temporaries) {
    temporaries.hold(names.optimized);
    if (run(Pass::kvtune, {names.intermediate, names.optimized})) {
        temporaries.let_go(names.intermediate);
        return names.optimized;
    }
    runner_.delete_file(names.optimized);
    temporaries.let_go(names.optimized);
    return names.intermediate;
}

bool PassSequence::interlist(const CFileNames& names, Temporaries& temporaries) {
    temporaries.hold(names.merged);
    if (!run(Pass::kvmerge, {names.generated, names.merged}))
        return false;
    runner_.delete_file(names.generated);
    temporaries.let_go(names.generated);
    return runner_.rename_file(names.merged, names.assembly);
}

bool PassSequence::preprocess_assembly(const AssemblyFileNames& names) {
    Words arguments = settings_.options_of(Pass::kvfront);
    add_option(arguments, Pass::kvfront, "-on", console_);
    arguments.insert(arguments.end(), {names.source, "null", names.preprocessed});
    return runner_.run_program(std::string(info(Pass::kvfront).program), arguments);
}

} // namespace kavrin::shell::cc
