#include "shell/cc/pass_sequence.h"

#include "common/host/files.h"
#include "common/host/path_names.h"
#include "shell/cc/files_read.h"
#include "shell/cc/options.h"

#include <algorithm>
#include <utility>

namespace kavrin::shell::cc {
namespace {

using enum Pass;

constexpr int super_quiet = 2;
constexpr int shows_only = 2;

// While a file is in hand, or the link runs: then its names are let go.
class InHand {
public:
    explicit InHand(NameClaims& claims) : claims_(claims) {}
    InHand(const InHand&) = delete;
    InHand& operator=(const InHand&) = delete;
    ~InHand() { claims_.let_go_in_hand(); }

private:
    NameClaims& claims_;
};

// How a run that finds a name held is told to keep apart from the run that holds it.
std::string_view advice(Where place) {
    switch (place) {
    case Where::temporary_directory: return "; -ft gives a run a temporary directory of its own";
    case Where::current_directory: return " in this directory";
    case Where::object_directory: return "; -fr gives a run an object directory of its own";
    case Where::elsewhere: break;
    }
    return "";
}

} // namespace

bool PassSequence::compile_c_file(const std::string& source) {
    announce('[', source, ']');
    const CFileNames names = c_file_names(settings_, source);
    const InHand in_hand(claims_);
    Temporaries temporaries(runner_, passes_run());
    Road road{names, c_file_road(settings_, names), {}, temporaries};
    if (!hold(road.files))
        return false;
    if (!compile(road))
        return false;
    temporaries.let_go_all();
    return true;
}

bool PassSequence::compile(Road& road) {
    const CFileNames& names = road.names;
    Temporaries& temporaries = road.temporaries;
    std::string intermediate =
        settings_.from_if ? code_generator_input(settings_, names) : names.intermediate;
    if (!settings_.from_if) {
        if (!settings_.preprocess_only)
            temporaries.hold(intermediate);
        if (!run_in_road(kvfront, {names.source, intermediate}, road))
            return false;
        if (settings_.preprocess_only)
            return true;
    }
    // Under --vv nothing was written: what has the name is from before.
    if (passes_run() || settings_.from_if)
        for (std::string& header : files_read(intermediate))
            road.headers.emplace_back(std::move(header));
    if (settings_.optimize && !settings_.from_if) {
        if (!spares_headers(kvtune, road))
            return false;
        intermediate = optimized(road);
    }

    if (settings_.keep_intermediate)
        temporaries.let_go(intermediate);
    temporaries.hold(names.work_file);
    if (settings_.interlist || !settings_.keep_asm)
        temporaries.hold(names.generated);
    if (!run_in_road(kvgen, {intermediate, names.generated, names.work_file}, road))
        return false;
    temporaries.let_go(intermediate);
    if (settings_.interlist && !interlist(road))
        return false;
    if (!settings_.compile_only &&
        !run_in_road(kvmac, {names.assembly, names.object, "-t" + names.work_file}, road))
        return false;
    if (!settings_.keep_asm)
        temporaries.remove(names.assembly);
    return true;
}

bool PassSequence::assemble_file(const std::string& source) {
    announce('<', source, '>');
    const AssemblyFileNames names = assembly_file_names(settings_, source);
    const InHand in_hand(claims_);
    const std::vector<RoadFile> files = assembly_file_road(settings_, names);
    if (!hold(files))
        return false;
    if (!settings_.preprocess_asm)
        return spares_reads(kvmac, files) && run(kvmac, {names.source, names.object});

    if (settings_.preprocess_only)
        return spares_reads(kvfront, files) && preprocess_assembly(names);
    Temporaries temporaries(runner_, passes_run());
    temporaries.hold(names.preprocessed);
    if (!spares_reads(kvfront, files) || !preprocess_assembly(names) ||
        !spares_reads(kvmac, files) || !run(kvmac, {names.preprocessed, names.object}))
        return false;
    temporaries.remove(names.preprocessed);
    temporaries.let_go_all();
    return true;
}

bool PassSequence::link_files() {
    announce('<', "Linking", '>');
    warn_of_lookups();
    const InHand in_hand(claims_);
    const std::vector<RoadFile> outputs = link_outputs(settings_);
    if (!hold(outputs) || !spares_reads(kvbind, outputs))
        return false;
    Words arguments;
    if (settings_.quiet_level > 0)
        arguments.emplace_back("-q");
    // Compiled C needs its variables initialized; the user's own -cr comes later and wins.
    if (std::ranges::count(settings_.files, FileKind::KIND_C, &InputFile::kind) != 0)
        arguments.emplace_back("-c");
    for (const InputFile& file : settings_.files)
        arguments.push_back(name_for_linker(settings_, file));
    const Words& options = settings_.options_of(kvbind);
    arguments.insert(arguments.end(), options.begin(), options.end());
    return start(kvbind, arguments);
}

bool PassSequence::run(Pass pass, const Words& operands) {
    Words arguments = settings_.options_of(pass);
    arguments.insert(arguments.end(), operands.begin(), operands.end());
    return start(pass, arguments);
}

bool PassSequence::run_in_road(Pass pass, const Words& operands, Road& road) {
    return spares_headers(pass, road) && run(pass, operands);
}

// A pass that dies of a signal has not judged its input: the optimizer's fall-back is for an
// optimizer that fails, and a killed one may be the first sign of a machine out of memory.
bool PassSequence::start(Pass pass, const Words& arguments) {
    const std::string_view program = info(pass).program;
    const bool succeeded = runner_.run_program(std::string(program), arguments);
    const PassReport& report = runner_.report();
    for (const std::string& path : report.files_read)
        if (std::ranges::find(files_read_, path, &ReadFile::name) == files_read_.end())
            files_read_.emplace_back(path);
    if (runner_.killing_signal()) {
        // Killed outright, or by a fault, a pass leaves what it was writing under a temporary
        // name, which it reported before it made it.
        for (const std::string& path : remove_leftovers(report))
            if (settings_.echo_level > 0)
                console_.print("del %s\n", path);
        console_.print(">> %s\n", runner_.killed_text(program));
        throw PassKilled();
    }
    return succeeded;
}

// A pass spares the files that the passes before it read: the headers that the intermediate file
// names, and whatever the passes reported reading, a header of nothing but macros too, a .copy
// file, a macro library. Each later pass's outputs are held against them as outputs are against
// the command's inputs.
bool PassSequence::spares_headers(Pass pass, const Road& road) {
    return spares_reads(pass, road.files, road.headers);
}

bool PassSequence::spares_reads(Pass pass, const std::vector<RoadFile>& files,
                                const std::vector<ReadFile>& headers) {
    const std::vector<ReadFile>& reported = files_read_;
    bool spared = true;
    for (const RoadFile& output : files) {
        if (output.writer != pass)
            continue;
        const std::optional<FilePlace> place = place_of(output.path);
        if (!place)
            continue;
        for (const std::vector<ReadFile>* reads : {&headers, &reported}) {
            const auto read = std::ranges::find(*reads, place, &ReadFile::place);
            if (read == reads->end())
                continue;
            console_.print(">> the %s %s would replace the input file %s\n", output.role,
                           output.path, read->name);
            spared = false;
            break;
        }
    }
    return spared;
}

// What a road keeps is held until the run ends, the rest while the file is in hand. Under --vv
// nothing is written, and another run may use the names meanwhile. A name that is both handed on
// and kept, as under -s kvgen's output may be, is held as kept.
bool PassSequence::hold(const std::vector<RoadFile>& files) {
    if (!passes_run())
        return true;
    using enum NameClaims::Span;
    for (const RoadFile& file : files)
        if (!hold(file, file.is_kept ? to_the_end : in_hand))
            return false;
    // Once in a run: what holds for one file's names holds for the next one's.
    if (claims_.failure() && !std::exchange(told_unclaimed_, true))
        console_.print(">> the names of this run's files cannot be held against other kvcc runs: "
                       "%s\n",
                       *claims_.failure());
    return true;
}

bool PassSequence::hold(const RoadFile& file, NameClaims::Span span) {
    if (claims_.claim(file.path, span))
        return true;
    console_.print(">> the %s %s is in use by %s%s\n", file.role, file.path,
                   describe(claims_.refused_by()), advice(file.place));
    return false;
}

bool PassSequence::passes_run() const {
    return settings_.echo_level < shows_only;
}

void PassSequence::announce(char open, const std::string& file, char close) {
    const PathParts parts = split_path(file);
    if (settings_.quiet_level < super_quiet)
        console_.print("%c%s%c\n", open, make_path("", parts.base, parts.extension), close);
}

// The linker reads every object from the object directory, whatever directory it was named in.
void PassSequence::warn_of_lookups() {
    for (const InputFile& file : settings_.files) {
        if (file.kind != FileKind::KIND_OBJ || !has_directory(file.name))
            continue;
        const std::string linked = linked_object(settings_, file);
        if (!same_entry(linked, file.name))
            console_.print(">> the object %s is looked for as %s, in the object directory\n",
                           file.name, linked);
    }
}

// The file to generate code from. When the optimizer fails, that is still the front end's.
std::string PassSequence::optimized(Road& road) {
    const CFileNames& names = road.names;
    road.temporaries.hold(names.optimized);
    if (run(kvtune, {names.intermediate, names.optimized})) {
        road.temporaries.let_go(names.intermediate);
        return names.optimized;
    }
    road.temporaries.remove(names.optimized);
    return names.intermediate;
}

// kvgen's output may stand at the kept name itself, as the temporary directory may be the current
// one. Then the merged file takes its place directly, and until it has, that output stays held:
// a kill meanwhile takes it, be the merged file renamed or, into another file system, copied; a
// kill just after leaves the merged file.
bool PassSequence::interlist(Road& road) {
    const CFileNames& names = road.names;
    Temporaries& temporaries = road.temporaries;
    temporaries.hold(names.merged);
    if (!run_in_road(kvmerge, {names.generated, names.merged}, road))
        return false;
    if (!same_entry(names.generated, names.assembly))
        temporaries.remove(names.generated);
    else
        temporaries.hold_until_replaced(names.generated);
    if (!runner_.rename_file(names.merged, names.assembly))
        return false;
    temporaries.let_go(names.generated);
    temporaries.let_go(names.merged);
    return true;
}

// An assembly file is not C: without "-on" the front end would compile it, into a file "null". The
// options were read leaving room for it.
bool PassSequence::preprocess_assembly(const AssemblyFileNames& names) {
    Words arguments = settings_.options_of(kvfront);
    arguments.emplace_back("-on");
    arguments.insert(arguments.end(), {names.source, "null", names.preprocessed});
    return start(kvfront, arguments);
}

} // namespace kavrin::shell::cc
