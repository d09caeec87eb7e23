// A transcript holds test cases, each with its input files and a shell session beside the output
// that the session must give. CONTRIBUTING.md describes the format.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::runner {

struct InputFile {
    std::string name;
    std::string text;
};

struct Command {
    int line = 0;
    std::string text;
    std::vector<std::string_view> expected; // a status other than 0 is a last line "[N]"
};

struct Case {
    std::string_view name;
    std::vector<InputFile> files;
    std::vector<Command> commands;
};

// What stands before the first case is put in front of every case.
std::vector<Case> parse_transcript(std::string_view text);

bool output_matches(std::span<const std::string_view> expected,
                    std::span<const std::string_view> actual);

} // namespace kavrin::runner
