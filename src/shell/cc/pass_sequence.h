// The roads from a source file to its object, and from the objects to an executable. A road ends
// at the first pass that fails, and takes its temporary files with it. Before each pass the road
// holds the files that the pass will write against the files that the translation unit read.
//
// Against other runs, a road claims the names of the files that its passes hand each other until
// it ends, and those that it keeps (the object that the link reads, the kept assembly file, the
// listing) until the run ends; the link claims what it writes. A pass that is killed outright
// leaves its temporaries, which it reported, and which the run then removes.
#pragma once

#include "common/host/files.h"
#include "common/host/program_runner.h"
#include "shell/cc/file_names.h"
#include "shell/cc/settings.h"
#include "shell/cc/temporaries.h"
#include "shell/leftovers.h"
#include "shell/name_claims.h"

namespace kavrin::shell::cc {

// A pass died of a signal. The run ends: the pass did not fail on its input, something ended it.
// The reason has been printed.
struct PassKilled {};

class PassSequence {
public:
    PassSequence(const Settings& settings, ProgramRunner& runner, Console& console)
        : settings_(settings), console_(console), runner_(runner) {}

    // Each tells whether it succeeded, and throws CannotStart and PassKilled.
    bool compile_c_file(const std::string& source);
    bool assemble_file(const std::string& source);
    bool link_files();

private:
    // A file that a pass read, and where it is.
    struct ReadFile {
        explicit ReadFile(std::string name) : name(std::move(name)), place(place_of(this->name)) {}

        std::string name;
        std::optional<FilePlace> place;
    };

    // What a C file's road knows as it goes.
    struct Road {
        const CFileNames& names;
        std::vector<RoadFile> files;
        std::vector<ReadFile> headers; // as the intermediate file names them
        Temporaries& temporaries;
    };

    bool run(Pass pass, const Words& operands);
    bool start(Pass pass, const Words& arguments);
    bool run_in_road(Pass pass, const Words& operands, Road& road);
    bool spares_headers(Pass pass, const Road& road);
    bool spares_reads(Pass pass, const std::vector<RoadFile>& files,
                      const std::vector<ReadFile>& headers = {});
    bool hold(const std::vector<RoadFile>& files);
    bool hold(const RoadFile& file, NameClaims::Span span);
    bool passes_run() const; // not under --vv, which only shows them
    void announce(char open, const std::string& file, char close);
    void warn_of_lookups();
    bool compile(Road& road);
    std::string optimized(Road& road);
    bool interlist(Road& road);
    bool preprocess_assembly(const AssemblyFileNames& names);

    const Settings& settings_;
    Console& console_;
    ProgramRunner& runner_;
    bool told_unclaimed_ = false; // that names could not be claimed
    NameClaims claims_;
    std::vector<ReadFile> files_read_; // that the passes of the command reported
};

} // namespace kavrin::shell::cc
