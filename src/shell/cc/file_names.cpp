/*
 * Works out the paths that the passes read and write, and describes them as RoadFile records with
 * a role, a place and, where a pass of this run makes the file, its writer. c_file_names and
 * assembly_file_names derive the names from the settings and the source. c_file_road and
 * assembly_file_road take those names and pick the files that the chosen options bring about,
 * adding them roughly in the order of the passes. The linker's side is apart: name_for_linker and
 * linked_object name its inputs, link_outputs what it makes.
 */
#include "shell/cc/file_names.h"

#include "common/host/path_names.h"
#include "common/host/program_runner.h"
#include "shell/cc/linker_words.h"

#include <algorithm>

namespace kavrin::shell::cc {
namespace {

std::string in_directory(std::string_view directory, std::string_view base,
                         std::string_view extension) {
    return as_operand(make_path(directory, base, extension));
}

// With an extension that the user chose, which may be empty (-eo ''): the name then ends in its
// dot, so that the pass takes it as it stands, where it would give a name without any extension
// its own ("a" is kvmac's a.obj).
std::string in_directory_as_chosen(std::string_view directory, std::string_view base,
                                   std::string_view extension) {
    // The user may write the extension with or without its dot: ".asm" and "asm" give the same
    // name. A lone "." becomes empty and is treated as such below.
    if (extension.starts_with('.'))
        extension.remove_prefix(1);
    return extension.empty() ? as_operand(make_path(directory, base) + ".")
                             : in_directory(directory, base, extension);
}

std::string here(std::string_view base, std::string_view extension) {
    return in_directory("", base, extension);
}

std::string temporary(const Settings& settings, std::string_view base, std::string_view extension) {
    return in_directory(settings.temp_dir, base, extension);
}

std::string assembly_here(const Settings& settings, std::string_view base) {
    return in_directory_as_chosen("", base, settings.asm_ext);
}

std::string temporary_assembly(const Settings& settings, std::string_view base) {
    return in_directory_as_chosen(settings.temp_dir, base, settings.asm_ext);
}

std::string object(const Settings& settings, std::string_view base) {
    return in_directory_as_chosen(settings.obj_dir, base, settings.obj_ext);
}

} // namespace

CFileNames c_file_names(const Settings& settings, const std::string& source) {
    // The source's own directory and extension are dropped here, so for src/a.c the names are
    // built from "a" and the directory comes from the settings or is the current one.
    const std::string base = split_path(source).base;
    // `generated` is what kvgen writes. It goes to the current directory only when it is kept and
    // is also the final assembly file. Under interlisting kvmerge still has to work on it, so it
    // stays among the temporary files.
    CFileNames names{
        .source = as_operand(source),
        .intermediate = temporary(settings, base, "if"),
        .optimized = temporary(settings, base, "opt"),
        .work_file = temporary(settings, base, "tmp"),
        .generated = settings.keep_asm && !settings.interlist ? assembly_here(settings, base)
                                                              : temporary_assembly(settings, base),
        .merged = here(base, "cl"),
        .object = object(settings, base),
    };
    // Has to follow the initializer, because without interlisting it copies the finished
    // `generated`: kvgen's output is then itself what gets assembled. With interlisting the two
    // names differ, and this one is for kvmerge's result.
    names.assembly = settings.interlist ? assembly_here(settings, base) : names.generated;
    return names;
}

const std::string& code_generator_input(const Settings& settings, const CFileNames& names) {
    // add_intermediate_files and the debug file's name in c_file_road rely on this same choice, so
    // a change here moves them too.
    return settings.optimize ? names.optimized : names.intermediate;
}

AssemblyFileNames assembly_file_names(const Settings& settings, const std::string& source) {
    const std::string base = split_path(source).base;
    // `preprocessed` is left empty on this path, and assembly_file_road does not read it when
    // there is no preprocessing.
    if (!settings.preprocess_asm)
        return {.source = as_operand(source), .object = object(settings, base)};
    // When preprocessing is all that was asked for, its output is the result and belongs in the
    // current directory. Otherwise it is merely what kvmac reads next, and goes to the temporary
    // one.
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
    // An object named by the user keeps the extension it was given, while one made from a source
    // in this run has the extension chosen for objects. This is a reference, so `parts` must stay
    // alive as long as it is used.
    const std::string& extension =
        file.kind == FileKind::KIND_OBJ ? parts.extension : settings.obj_ext;
    // For a.obj the base "a" has no dot, so the name can go without its extension. For a.b.obj the
    // base "a.b" already has one, the linker would add nothing, and the extension must be written
    // out.
    const bool is_implied = extension == "obj" && !has_extension(parts.base);
    // Covers objects that the user named without an extension. A source compiled with an empty
    // object extension is not among them: it takes the last return, which ends the name in a dot.
    const bool has_none = file.kind == FileKind::KIND_OBJ && !has_extension(file.name);
    if (is_implied || has_none)
        return in_directory(settings.obj_dir, parts.base, "");
    return in_directory_as_chosen(settings.obj_dir, parts.base, extension);
}

namespace {

bool has_option(const Settings& settings, Pass pass, std::string_view option) {
    // Compares whole words, so "-l" is not found in a longer word that starts with it.
    const Words& options = settings.options_of(pass);
    return std::ranges::find(options, option) != options.end();
}

RoadFile kept_file(std::string_view role, std::string path, Pass writer, Where place) {
    return {
        .role = role, .path = std::move(path), .writer = writer, .is_kept = true, .place = place};
}

// Being temporary does not rule out being kept: add_intermediate_files may set is_kept on such a
// record afterwards.
RoadFile temporary_file(std::string_view role, std::string path, Pass writer, Where place) {
    return {.role = role,
            .path = std::move(path),
            .writer = writer,
            .is_temporary = true,
            .place = place};
}

// kvfront writes these beside a C source, when asked.
void add_front_end_extras(const Settings& settings, const std::string& source,
                          std::vector<RoadFile>& files) {
    using enum Pass;
    if (has_option(settings, kvfront, "-l"))
        files.push_back(kept_file("preprocessed file", replace_extension(source, "pp"), kvfront,
                                  Where::elsewhere));
    if (has_option(settings, kvfront, "-f"))
        files.push_back(kept_file("prototype file", replace_extension(source, "pro"), kvfront,
                                  Where::elsewhere));
}

void add_object_of(const Settings& settings, const std::string& assembly, const std::string& object,
                   std::vector<RoadFile>& files) {
    using enum Pass;
    // An absolute listing is all that kvmac makes then, and an earlier object stays as it was.
    if (!settings.absolute_listing)
        files.push_back(kept_file("object", object, kvmac, Where::object_directory));
    // Stands outside the test above because a listing can be made with or without an object.
    if (lists_assembly(settings))
        files.push_back(kept_file("listing", listing_name(assembly), kvmac, Where::elsewhere));
}

// What kvgen reads: the front end's and perhaps the optimizer's output, which --z keeps, or under
// --g the file that an earlier run kept so, which no pass of this one makes.
void add_intermediate_files(const Settings& settings, const CFileNames& names,
                            std::vector<RoadFile>& files) {
    using enum Pass;
    using enum Where;
    if (settings.from_if) {
        // No writer is named, and the record is marked neither kept nor temporary, since this run
        // only reads the file.
        files.push_back({.role = settings.optimize ? "optimized file" : "intermediate file",
                         .path = code_generator_input(settings, names),
                         .place = temporary_directory});
        return;
    }
    files.push_back(
        temporary_file("intermediate file", names.intermediate, kvfront, temporary_directory));
    if (settings.optimize)
        files.push_back(
            temporary_file("optimized file", names.optimized, kvtune, temporary_directory));
    // The last record is the one that kvgen reads: the optimized file if kvtune runs, else the
    // intermediate file. This must come after both have been added, or --z would keep the wrong
    // one; with kvtune the intermediate file is not marked as kept.
    files.back().is_kept = settings.keep_intermediate;
}

} // namespace

std::vector<RoadFile> c_file_road(const Settings& settings, const CFileNames& names) {
    using enum Pass;
    using enum Where;
    std::vector<RoadFile> files;
    add_front_end_extras(settings, add_default_extension(names.source, "c"), files);
    // The extras are all there is when kvfront only preprocesses, as no later pass runs.
    if (settings.preprocess_only)
        return files;
    add_intermediate_files(settings, names, files);
    files.push_back(temporary_file("work file", names.work_file, kvgen, temporary_directory));
    if (settings.interlist) {
        files.push_back(
            temporary_file("temporary assembly file", names.generated, kvgen, temporary_directory));
        // back() is still kvgen's assembly file at this point, so the flag must be set before the
        // interlisted file is added.
        files.back().is_taken_by_merged = true;
        files.push_back(
            temporary_file("interlisted file", names.merged, kvmerge, current_directory));
    }
    // Whichever pass runs last before kvmac is the writer of the final assembly file.
    const Pass assembler = settings.interlist ? kvmerge : kvgen;
    files.push_back(settings.keep_asm
                        ? kept_file("assembly file", names.assembly, assembler, current_directory)
                        : temporary_file("temporary assembly file", names.assembly, assembler,
                                         temporary_directory));
    // kvgen names it after its input, beside it.
    if (has_option(settings, kvgen, "-#"))
        files.push_back(kept_file("debug file",
                                  replace_extension(code_generator_input(settings, names), "bug"),
                                  kvgen, temporary_directory));
    // Stopping after compilation leaves kvmac out, and with it both the object and any listing.
    if (!settings.compile_only)
        add_object_of(settings, names.assembly, names.object, files);
    return files;
}

std::vector<RoadFile> assembly_file_road(const Settings& settings, const AssemblyFileNames& names) {
    std::vector<RoadFile> files;
    if (!settings.preprocess_asm) {
        // kvmac reads the source itself here, so a listing is named after the source.
        add_object_of(settings, names.source, names.object, files);
        return files;
    }
    files.push_back(
        settings.preprocess_only
            ? kept_file("preprocessed file", names.preprocessed, Pass::kvfront, Where::elsewhere)
            : temporary_file("preprocessed file", names.preprocessed, Pass::kvfront,
                             Where::temporary_directory));
    // The preprocessed file is named to kvfront, and -l adds none. -f still opens a prototype
    // file, where it only preprocesses, and so leaves an empty one beside the source.
    if (has_option(settings, Pass::kvfront, "-f"))
        files.push_back(kept_file("prototype file", replace_extension(names.source, "pro"),
                                  Pass::kvfront, Where::elsewhere));
    // Here kvmac reads the preprocessed file, so a listing takes its name from that one and not
    // from the source.
    if (!settings.preprocess_only)
        add_object_of(settings, names.preprocessed, names.object, files);
    return files;
}

std::vector<RoadFile> link_outputs(const Settings& settings) {
    // Not const, because the paths are moved out of it below; neither may be read from it after
    // that.
    LinkerFiles files = read_linker_words(settings.options_of(Pass::kvbind));
    std::vector<RoadFile> outputs{
        kept_file("executable", std::move(files.executable), Pass::kvbind, Where::elsewhere)};
    if (files.map)
        outputs.push_back(
            kept_file("link map", std::move(*files.map), Pass::kvbind, Where::elsewhere));
    return outputs;
}

std::string linked_object(const Settings& settings, const InputFile& file) {
    // Puts back the extension that name_for_linker leaves to the linker: a.obj is handed over as
    // "a", and this gives a.obj again, the name of the file on disk.
    return add_extension(name_for_linker(settings, file), ".obj");
}

bool lists_assembly(const Settings& settings) {
    const Words& options = settings.options_of(Pass::kvmac);
    // Any one of the three is enough, and add_object_of then records a listing.
    return std::ranges::any_of(options, [](const std::string& option) {
        return option == "-l" || option == "-x" || option == "-a";
    });
}

std::string listing_name(const std::string& assembly) {
    // An extension is supplied first so that there is one to replace: "a" becomes a.asm and then
    // a.lst.
    return replace_extension(add_extension(assembly, "asm"), "lst");
}

} // namespace kavrin::shell::cc
