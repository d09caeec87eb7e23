// Creates the converter's outputs, and sees to it that none replaces an input or another output.
// A failure names the file and why it failed: "cannot open output file rom0.hex: Permission
// denied".
#pragma once

#include "common/host/files.h"
#include "rom/reporter.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

namespace kavrin::rom {

class OutputFiles {
public:
    OutputFiles(std::span<const std::string> inputs, Reporter& reporter)
        : inputs_(inputs.begin(), inputs.end()), reporter_(reporter) {}

    // Null when the file cannot be made; `why` then says what stood in the way.
    std::unique_ptr<OutputFile> create(const std::string& name) {
        const auto is_name = [&](const std::string& other) { return same_entry(name, other); };
        if (std::ranges::any_of(inputs_, is_name)) {
            why_ = "it is an input file";
            return nullptr;
        }
        if (std::ranges::any_of(outputs_, is_name)) {
            why_ = "it is already an output file";
            return nullptr;
        }
        std::unique_ptr<OutputFile> file = OutputFile::create(name);
        if (!file)
            why_ = host_reason(errno);
        outputs_.push_back(name);
        return file;
    }

    const std::string& why() const { return why_; }

    // After a failure: an earlier file of an output that the run had not yet made would pass for
    // its result, so it goes too; the outputs already made have seen to their own.
    void remove_unmade(std::span<const std::string> names) const {
        for (const std::string& name : names) {
            const auto is_name = [&](const std::string& other) { return same_entry(name, other); };
            if (!std::ranges::any_of(inputs_, is_name) && !std::ranges::any_of(outputs_, is_name))
                remove_file(name);
        }
    }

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
    std::vector<std::string> inputs_;
    std::vector<std::string> outputs_;
    std::string why_;
    Reporter& reporter_;
};

} // namespace kavrin::rom
