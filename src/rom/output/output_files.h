// Creates the converter's outputs, and sees to it that none replaces an input or another output.
// A failure names the file and why it failed: "cannot open output file rom0.hex: Permission
// denied".
#pragma once

#include "common/host/files.h"
#include "rom/reporter.h"

#include <cerrno>
#include <set>
#include <span>

namespace kavrin::rom {

class OutputFiles {
public:
    OutputFiles(std::span<const std::string> inputs, Reporter& reporter) : reporter_(reporter) {
        for (const std::string& name : inputs)
            if (const std::optional<FileIdentity> identity = identity_of(name))
                inputs_.insert(*identity);
    }

    // Null when the file cannot be made; `why` then says what stood in the way.
    std::unique_ptr<OutputFile> create(const std::string& name) {
        if (const std::optional<FileIdentity> identity = identity_of(name)) {
            if (inputs_.contains(*identity) || outputs_.contains(*identity)) {
                why_ = inputs_.contains(*identity) ? "it is an input file"
                                                   : "it is already an output file";
                return nullptr;
            }
        }
        std::unique_ptr<OutputFile> file = OutputFile::create(name);
        if (!file)
            why_ = host_reason(errno);
        // A new file has its name from the start, so a later output cannot take it.
        if (const std::optional<FileIdentity> identity = identity_of(name))
            outputs_.insert(*identity);
        return file;
    }

    const std::string& why() const { return why_; }

    void commit(OutputFile& file) {
        if (!file.commit())
            fail(file);
    }

    [[noreturn]] void fail(const std::string& name) {
        reporter_.fatal("cannot open output file %s: %s", name, why_);
    }

    [[noreturn]] void fail(const OutputFile& file) {
        reporter_.fatal("cannot open output file %s: %s", file.path(), file.reason());
    }

private:
    std::set<FileIdentity> inputs_;
    std::set<FileIdentity> outputs_;
    std::string why_;
    Reporter& reporter_;
};

} // namespace kavrin::rom
