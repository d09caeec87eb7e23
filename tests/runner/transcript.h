// A transcript holds test cases, each with its input files and a shell session beside the output
// that the session must give. CONTRIBUTING.md describes the format. The transcripts that a page of
// the documentation shows are cases too, so that the page cannot drift from its programs.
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
    bool has_status = true;                 // a page shows none
};

struct Case {
    std::string name;
    std::vector<InputFile> files;
    std::vector<std::string_view> copied; // files and folders of the project, put beside `files`
    std::vector<Command> commands;
};

// What stands before the first case is put in front of every case.
std::vector<Case> parse_transcript(std::string_view text);

// A page's transcripts are its fenced blocks marked `console`, each a case of its own, named by its
// line. What follows the mark names the inputs that the case's directory starts with, from the
// project. A command that ends in a here-document takes the lines up to its end, as a shell would.
// A terminal shows no status, so neither does a page, and no status is checked:
//
//     ```console examples/fir
//     $ kvfront -q fir
//     ```
std::vector<Case> parse_page(std::string_view text);

bool output_matches(std::span<const std::string_view> expected,
                    std::span<const std::string_view> actual);

} // namespace kavrin::runner
