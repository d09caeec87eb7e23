#include "link/input/prompts.h"

#include "common/host/path_names.h"
#include "common/host/text.h"

namespace kavrin::link {
namespace {

constexpr std::size_t max_words = 99;

std::vector<std::string_view> split_words(std::string_view line) {
    return split(line, " \t,");
}

// An answer that ends with a comma goes on in the next line.
std::string prompt_for_objects(Console& console) {
    constexpr std::size_t continuation_indent = 27;
    std::string line = console.prompt("     Object files [.obj]: ");
    std::string objects = line;
    while (line.ends_with(',')) {
        line = console.prompt(std::string(continuation_indent, ' '));
        objects += line;
    }
    return objects;
}

// A command file may name the output itself, so with one there is no default.
std::string default_output_name(std::string_view command_files, std::string_view objects) {
    if (!split_words(command_files).empty())
        return "";
    const std::vector<std::string_view> names = split_words(objects);
    const std::string_view first = names.empty() ? "a" : file_part(names.front());
    return format("%s.out", first.substr(0, first.find('.')));
}

} // namespace

std::vector<std::string> prompt_for_arguments(Console& console, Reporter& report) {
    const std::string command_files = console.prompt("\n     Command files: ");
    const std::string objects = prompt_for_objects(console);
    const std::string default_output = default_output_name(command_files, objects);
    // The output is one name, which may hold blanks.
    std::string output = console.prompt(format("     Output file [%s]: ", default_output));
    const std::string options = console.prompt("     Options: ");

    const std::string line = format("%s %s %s", options, command_files, objects);
    const std::vector<std::string_view> listed = split_words(line);
    std::vector<std::string> words(listed.begin(), listed.end());
    if (output.empty())
        output = default_output;
    if (!output.empty()) {
        words.emplace_back("-o");
        words.push_back(std::move(output));
    }
    if (words.size() > max_words)
        report.fatal("too many arguments -- use a command file");
    return words;
}

} // namespace kavrin::link
