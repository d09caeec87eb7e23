// Creates the converter's outputs, and sees to it that none replaces an input or another output.
// A failure names the file and why it failed: "cannot open output file rom0.hex: Permission
// denied", "cannot write output file rom0.hex: No space left on device".
//
// The files of one range make each word together, and the ranges and the map one image: from the
// first file put in place on, a failure or a kill leaves each output of the run new or absent.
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
    // `planned`: every output that the run may write.
    OutputFiles(std::span<const std::string> inputs, std::vector<std::string> planned,
                Reporter& reporter)
        : inputs_(inputs.begin(), inputs.end()), planned_(std::move(planned)), reporter_(reporter) {
        for (const std::string& name : planned_)
            if (!is_input(name))
                set_.expect(name);
    }

    // Null when the file cannot be made; `why` then says what stood in the way.
    std::unique_ptr<OutputFile> create(const std::string& name) {
        if (is_input(name)) {
            why_ = "it is an input file";
            return nullptr;
        }
        if (names_one_of(outputs_, name)) {
            why_ = "it is already an output file";
            return nullptr;
        }
        std::unique_ptr<OutputFile> file = OutputFile::create(name);
        if (!file) {
            why_ = host_reason(errno);
            // Refused: the run never touches it.
            set_.forget(name);
        }
        outputs_.push_back(name);
        return file;
    }

    // The map gives way to the images, which are what the run is for: one named like an image,
    // however it is spelt, is refused, and the image keeps its name.
    std::unique_ptr<OutputFile> create_map(const std::string& name,
                                           std::span<const std::string> images) {
        if (!is_input(name) && names_one_of(images, name)) {
            why_ = "it is an output file";
            return nullptr;
        }
        return create(name);
    }

    const std::string& why() const { return why_; }

    // After a failure: an earlier file of an output that the run had not yet made would pass for
    // its result, so it goes too; the outputs already made have seen to their own.
    void remove_unmade() const {
        for (const std::string& name : planned_)
            if (!is_input(name) && !names_one_of(outputs_, name))
                remove_file(name);
    }

    // Puts files that belong together in place, all or none. `kind` names them in a failure.
    void commit(std::span<OutputFile* const> files, std::string_view kind = "output") {
        if (const OutputFile* failed = set_.commit(files))
            fail(*failed, kind);
    }

    [[noreturn]] void fail(const std::string& name) {
        reporter_.fatal("cannot open output file %s: %s", name, why_);
    }

    [[noreturn]] void fail(const OutputFile& file, std::string_view kind = "output") {
        reporter_.fatal("cannot write %s file %s: %s", kind, file.path(), file.reason());
    }

private:
    // However either spells it.
    static bool names_one_of(std::span<const std::string> names, const std::string& name) {
        return std::ranges::any_of(
            names, [&](const std::string& other) { return same_entry(name, other); });
    }

    bool is_input(const std::string& name) const { return names_one_of(inputs_, name); }

    std::vector<std::string> inputs_;
    std::vector<std::string> planned_;
    std::vector<std::string> outputs_;
    OutputSet set_;
    std::string why_;
    Reporter& reporter_;
};

} // namespace kavrin::rom
