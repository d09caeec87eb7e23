// Creates the converter's outputs, and sees to it that none replaces an input or another output.
#pragma once

#include "common/host/files.h"
#include "rom/reporter.h"

#include <set>
#include <span>

namespace kavrin::rom {

class OutputFiles {
public:
    OutputFiles(std::span<const std::string> inputs, Reporter& reporter) : reporter_(reporter) {
        for (const std::string& name : inputs)
            mark_in_use(name);
    }

    // Null on failure.
    std::unique_ptr<OutputFile> create(const std::string& name) {
        if (const auto identity = identity_of(name); identity && in_use_.contains(*identity))
            return nullptr;
        std::unique_ptr<OutputFile> file = OutputFile::create(name);
        mark_in_use(name);
        return file;
    }

    void commit(OutputFile& file) {
        if (!file.commit())
            fail(file.path());
    }

    [[noreturn]] void fail(const std::string& name) {
        reporter_.fatal("cannot open output file %s", name);
    }

private:
    void mark_in_use(const std::string& name) {
        if (const std::optional<FileIdentity> identity = identity_of(name))
            in_use_.insert(*identity);
    }

    std::set<FileIdentity> in_use_;
    Reporter& reporter_;
};

} // namespace kavrin::rom
