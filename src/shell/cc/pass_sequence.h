// The roads from a source file to its object, and from the objects to an executable. Outputs are
// named after a file's base name alone, so they never land in the source's own directory. A road
// ends at the first pass that fails, and leaves that pass's input for the user to look at.
#pragma once

#include "common/host/program_runner.h"
#include "shell/cc/settings.h"

namespace kavrin::shell::cc {

class PassSequence {
public:
    PassSequence(const Settings& settings, ProgramRunner& runner, Console& console)
        : settings_(settings), console_(console), runner_(runner) {}

    // Each tells whether it succeeded, and throws CannotStart.
    bool compile_c_file(const std::string& source);
    bool assemble_file(std::string source);
    bool link_files();

private:
    bool run(Pass pass, const Words& operands);
    void announce(char open, const std::string& file, char close);
    std::string optimized(const std::string& intermediate, const std::string& base);
    bool interlist(std::string& assembly, const std::string& base);
    bool preprocess_assembly(const std::string& source, const std::string& preprocessed);
    std::string temporary(const std::string& base, std::string_view extension) const;
    std::string object(const std::string& base) const;
    std::string name_for_linker(const InputFile& file) const;

    const Settings& settings_;
    Console& console_;
    ProgramRunner& runner_;
};

} // namespace kavrin::shell::cc
