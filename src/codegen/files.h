// The files of one run. Whatever is unfinished when the run ends is removed, and the input goes
// only after the output has been closed well.
#pragma once

#include "codegen/emit/line.h"
#include "codegen/options.h"
#include "common/host/files.h"

#include <memory>
#include <span>
#include <string>

namespace kavrin::codegen {

// Every failure prints its message and throws Abort.
class Files {
public:
    // Settles the names, asking for the input's if there is none, and reads the input.
    Files(const Options& options, Console& console);

    std::string_view input() const { return input_; }

    void create_outputs();
    TextOutput& output() { return *output_; }
    TextOutput* debug_file() { return debug_.get(); } // null without -#

    // Lines stay in memory, so the temp file only matters under -@. It then shows each function's
    // lines written over those of the one before, up to a line "D".
    void show_in_temp_file(std::span<const Line> lines);

    // Without `keep_output`, the output is dropped, but the input is used up all the same.
    void finish(bool keep_output);

private:
    std::unique_ptr<OutputFile> create(std::string_view role, const std::string& name);
    void commit(std::string_view role, OutputFile& file);
    // `reason` says why, unless it is empty.
    [[noreturn]] void fail(std::string_view verb, std::string_view role, std::string_view name,
                           std::string_view reason);

    const Options& options_;
    Console& console_;
    std::string input_name_;
    std::string output_name_;
    std::string temp_name_;
    std::string input_;
    std::string temp_text_;
    std::unique_ptr<OutputFile> temp_;
    std::unique_ptr<OutputFile> output_;
    std::unique_ptr<OutputFile> debug_;
};

} // namespace kavrin::codegen
