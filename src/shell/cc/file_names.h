// The name of every file that the road of one source file reads and makes. The passes are handed
// these names, and before any pass runs the shell holds them against its inputs, so the two can
// never disagree. Everything is named after the source's base name alone, so that outputs never
// land in the source's own directory: src/x.c gives x.if and x.asm in the temporary directory and
// x.obj in the object directory.
#pragma once

#include "shell/cc/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::shell::cc {

struct CFileNames {
    std::string source; // as handed to kvfront, which may add ".c"
    std::string intermediate;
    std::string optimized;
    std::string work_file; // kvgen's, then kvmac's macro file
    std::string generated; // kvgen's output: the assembly file, or kvmerge's input
    std::string merged;    // kvmerge's output, which becomes the assembly file
    std::string assembly;  // what kvmac assembles
    std::string object;
};

CFileNames c_file_names(const Settings& settings, const std::string& source);

// What kvgen reads after the front end, and the optimizer if it runs. --z keeps it, and --g starts
// from it, so that a run with the same options finds it where the earlier one left it.
const std::string& code_generator_input(const Settings& settings, const CFileNames& names);

struct AssemblyFileNames {
    std::string source;       // as handed to kvmac or, to be preprocessed, to kvfront
    std::string preprocessed; // with -ap
    std::string object;
};

AssemblyFileNames assembly_file_names(const Settings& settings, const std::string& source);

// Where a file of a road lies, which tells a run that meets another there how to keep apart.
enum class Where : std::uint8_t {
    temporary_directory,
    current_directory,
    object_directory,
    elsewhere, // beside the source, or where the linker's options name it
};

// A file that a pass of a road is handed, or finds by the name of another: what it writes, and
// what it reads that no pass of the road made. The passes' command lines name these files, the
// check before any pass holds the outputs against the inputs and against each other, and the
// road holds each name against other runs: one list, so the three can never disagree.
struct RoadFile {
    std::string_view role; // as messages call it: "object"
    std::string path;
    std::optional<Pass> writer; // none for a file that the road only reads
    // Made on the way and removed by the shell, so a file of its own; it is held against other
    // runs while the file is in hand.
    bool is_temporary = false;
    // Left for the user or for the link; held against other runs until the run ends.
    bool is_kept = false;
    Where place = Where::elsewhere;
    // kvgen's output under -s: when the temporary directory is the current one, the merged file
    // takes its place as the kept assembly file.
    bool is_taken_by_merged = false;

    bool is_output() const { return writer.has_value(); }
};

// In the order in which the passes write them.
std::vector<RoadFile> c_file_road(const Settings& settings, const CFileNames& names);
std::vector<RoadFile> assembly_file_road(const Settings& settings, const AssemblyFileNames& names);
// The link's executable and map, as kvbind will read its words.
std::vector<RoadFile> link_outputs(const Settings& settings);

// The object that the linker reads for a file of the list, with its extension.
std::string linked_object(const Settings& settings, const InputFile& file);

// How the linker is handed a file of the list: as its object, in the object directory. The
// directory of an object named on the command line is not used.
std::string name_for_linker(const Settings& settings, const InputFile& file);

// kvmac writes a listing beside what it assembles, when it is asked for one.
bool lists_assembly(const Settings& settings);
std::string listing_name(const std::string& assembly);

} // namespace kavrin::shell::cc
