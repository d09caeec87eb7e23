// Creates the converter's outputs, and sees to it that none replaces an input or another output.
#pragma once

#include "common/host/files.h"
#include "rom/reporter.h"

#include <algorithm>
#include <vector>

namespace kavrin::rom {

class OutputFiles {
public:
    OutputFiles(std::vector<std::string> inputs, Reporter& reporter)
        : in_use_(std::move(inputs)), reporter_(reporter) {}

    // Null on failure.
    std::unique_ptr<OutputFile> create(const std::string& name) {
        if (std::ranges::any_of(in_use_,
                                [&](const std::string& used) { return same_file(used, name); }))
            return nullptr;
        in_use_.push_back(name);
        return OutputFile::create(name);
    }

    void commit(OutputFile& file) {
        if (!file.commit())
            fail(file.path());
    }

    [[noreturn]] void fail(const std::string& name) {
        reporter_.fatal("cannot open output file %s", name);
    }

private:
    std::vector<std::string> in_use_;
    Reporter& reporter_;
};

} // namespace kavrin::rom
