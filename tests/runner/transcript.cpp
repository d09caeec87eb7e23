/*
 * Splits transcripts and documentation pages into cases, and compares a command's output with
 * patterns. Both parsers take the text line by line and count lines, so that a failure can be
 * traced to its command. Expected lines and the names of copied inputs remain views into the text,
 * which must therefore outlive the cases. output_matches handles the wildcard for whole lines and
 * leaves the one within a line to line_matches.
 */
#include "runner/transcript.h"

#include "common/host/format.h"
#include "common/host/text.h"

#include <algorithm>

namespace kavrin::runner {
namespace {

constexpr std::string_view any_text = "{{*}}";
constexpr std::string_view any_lines = "...";

// "-- name --"; empty for any other line.
std::string_view file_heading(std::string_view line) {
    constexpr std::string_view open = "-- ";
    constexpr std::string_view close = " --";
    // The end is sought behind the opening, so that the two cannot share a space: "-- --" is no
    // heading.
    if (!line.starts_with(open) || !line.substr(open.size()).ends_with(close))
        return {};
    return line.substr(open.size(), line.size() - open.size() - close.size());
}

// Blank lines set the parts of a transcript apart, and belong to none.
void drop_trailing_blank_lines(Case& test) {
    // The newline that ends a file's last line stays: "a\n\n\n" becomes "a\n".
    for (InputFile& file : test.files)
        while (file.text.ends_with("\n\n"))
            file.text.pop_back();
    for (Command& command : test.commands)
        while (!command.expected.empty() && command.expected.back().empty())
            command.expected.pop_back();
}

bool line_matches(std::string_view pattern, std::string_view line) {
    // The text before the first wildcard must match exactly; the rest is then tried at each later
    // position, the end of the line included. For "a{{*}}c" and "abbc", the rest "c" fails against
    // "bbc" and "bc" and matches at position 3. A wildcard may also stand for nothing.
    const std::size_t wildcard = pattern.find(any_text);
    if (wildcard == std::string_view::npos)
        return pattern == line;
    if (!line.starts_with(pattern.substr(0, wildcard)))
        return false;
    for (std::size_t end = wildcard; end <= line.size(); ++end)
        if (line_matches(pattern.substr(wildcard + any_text.size()), line.substr(end)))
            return true;
    return false;
}

// The word that ends the here-document that `command` begins, if it begins one: `<<END`, `<<'END'`,
// `<<"END"` or `<<-END`, but not a here-string (`<<<`) nor a shift (`$((x << 2))`).
std::string_view here_document_end(std::string_view command) {
    // The last "<<" counts. In "<<<" that is the second and third character, so the one before it
    // gives the here-string away.
    const std::size_t start = command.rfind("<<");
    if (start == std::string_view::npos || (start > 0 && command[start - 1] == '<'))
        return {};
    std::string_view word = command.substr(start + 2);
    if (word.starts_with('-'))
        word.remove_prefix(1);
    word = trim_front(word);
    if (word.starts_with('\'') || word.starts_with('"')) {
        const std::size_t close = word.find(word.front(), 1);
        return close == std::string_view::npos ? std::string_view() : word.substr(1, close - 1);
    }
    // A shift by a number stops here, as an unquoted end word must begin with a letter or an
    // underscore.
    if (word.empty() || !(is_letter(word.front()) || word.front() == '_'))
        return {};
    return leading_run(word, [](char c) { return is_letter(c) || is_digit(c) || c == '_'; });
}

constexpr std::string_view transcript_fence = "```console";
constexpr std::string_view fence = "```";

// A page's transcript, from the line behind its fence to the closing one.
Case parse_page_transcript(std::string_view& text, int& number, std::string_view marking) {
    // text and number are the caller's and move on with each line taken, here-document bodies
    // included. At this point number is still the opening fence's line.
    Case test{format("line %d", number), {}, split(marking, " "), {}};
    while (!text.empty()) {
        const std::string_view line = take_line(text);
        ++number;
        if (line.starts_with(fence))
            break;
        if (line.starts_with("$ ")) {
            test.commands.push_back({number, std::string(line.substr(2)), {}, false});
            const std::string_view end = here_document_end(line);
            while (!end.empty() && !text.empty()) {
                const std::string_view body = take_line(text);
                ++number;
                (test.commands.back().text += '\n') += body;
                if (trim_front(body) == end)
                    break;
            }
        } else if (!test.commands.empty() && line.starts_with("> ") &&
                   test.commands.back().expected.empty()) {
            (test.commands.back().text += '\n') += line.substr(2);
        } else if (!test.commands.empty()) {
            // Once output has begun, a line with "> " lands here as output too. Lines before the
            // first command are dropped.
            test.commands.back().expected.push_back(line);
        }
    }
    drop_trailing_blank_lines(test);
    return test;
}

} // namespace

std::vector<Case> parse_page(std::string_view text) {
    std::vector<Case> cases;
    // True inside a fenced block that is no transcript. A transcript never changes it, since
    // parse_page_transcript takes the closing fence itself.
    bool in_block = false;
    for (int number = 1; !text.empty(); ++number) {
        const std::string_view line = take_line(text);
        const std::string_view marking =
            line.substr(std::min(line.size(), transcript_fence.size()));
        if (!in_block && line.starts_with(transcript_fence) &&
            (marking.empty() || marking.front() == ' '))
            cases.push_back(parse_page_transcript(text, number, trim_front(marking)));
        else if (line.starts_with(fence))
            in_block = !in_block;
    }
    return cases;
}

std::vector<Case> parse_transcript(std::string_view text) {
    enum class Part { heading, file, command, output };
    // The first, nameless case collects what stands before the first "== " line. Its files and
    // commands are copied into each later case, and it is erased at the end so that it does not
    // run by itself.
    std::vector<Case> cases(1);
    Part part = Part::heading;
    for (int number = 1; !text.empty(); ++number) {
        const std::string_view line = take_line(text);
        Case& test = cases.back();
        if (line.starts_with("== ")) {
            // push_back may move the cases, so `test` must not be used after it in this branch.
            cases.push_back(
                {std::string(line.substr(3)), cases.front().files, {}, cases.front().commands});
            part = Part::heading;
        } else if (const std::string_view name = file_heading(line); !name.empty()) {
            test.files.push_back({std::string(name), ""});
            part = Part::file;
        } else if (line.starts_with("$ ")) {
            test.commands.push_back({number, std::string(line.substr(2)), {}});
            part = Part::command;
        } else if (part == Part::file) {
            // File text runs up to the next case, file heading or "$ " line, so a file cannot hold
            // such lines.
            test.files.back().text.append(line) += '\n';
        } else if (part == Part::command && line.starts_with("> ")) {
            (test.commands.back().text += '\n') += line.substr(2);
        } else if (part != Part::heading) {
            test.commands.back().expected.push_back(line);
            part = Part::output;
        }
    }
    cases.erase(cases.begin());
    std::ranges::for_each(cases, drop_trailing_blank_lines);
    return cases;
}

bool output_matches(std::span<const std::string_view> expected,
                    std::span<const std::string_view> actual) {
    // Up to the first "..." the lines must match one to one. Then each count of skipped lines is
    // tried, from zero to all: with "a", "...", "d" against a, b, c, d, skipping two succeeds.
    // Without a "...", lines left over in actual are a mismatch.
    for (; !expected.empty() && expected.front() != any_lines; expected = expected.subspan(1)) {
        if (actual.empty() || !line_matches(expected.front(), actual.front()))
            return false;
        actual = actual.subspan(1);
    }
    if (expected.empty())
        return actual.empty();
    for (std::size_t skipped = 0; skipped <= actual.size(); ++skipped)
        if (output_matches(expected.subspan(1), actual.subspan(skipped)))
            return true;
    return false;
}

} // namespace kavrin::runner
