// The roads from a source file to its object, and from the objects to an executable. A road ends
// at the first pass that fails, and takes its temporary files with it.
#pragma once

#include "common/host/program_runner.h"
#include "shell/cc/file_names.h"
#include "shell/cc/settings.h"
#include "shell/cc/temporaries.h"

namespace kavrin::shell::cc {

class PassSequence {
public:
    PassSequence(const Settings& settings, ProgramRunner& runner, Console& console)
        : settings_(settings), console_(console), runner_(runner) {}

    // Each tells whether it succeeded, and throws CannotStart.
    bool compile_c_file(const std::string& source);
    bool assemble_file(const std::string& source);
    bool link_files();

private:
    bool run(Pass pass, const Words& operands);
    void announce(char open, const std::string& file, char close);
    bool compile(const CFileNames& names, Temporaries& temporaries);
    std::string optimized(const CFileNames& names, Temporaries& temporaries);
    bool interlist(const CFileNames& names, Temporaries& temporaries);
    bool preprocess_assembly(const AssemblyFileNames& names);

    const Settings& settings_;
    Console& console_;
    ProgramRunner& runner_;
};

} // namespace kavrin::shell::cc
