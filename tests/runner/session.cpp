/*
 * Runs the cases of a transcript or a documentation page and counts those that pass. run reads the
 * text and sets the environment once, then parses the cases and gives those with a matching name
 * to run_case. That fills a fresh directory, sends the commands through bash one by one and
 * compares output and status with what the case expects. The current directory and the environment
 * belong to the whole process, so cases must run one after another.
 */
#include "runner/session.h"

#include "common/host/files.h"
#include "common/host/text.h"
#include "runner/transcript.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace kavrin::runner {
namespace {

namespace fs = std::filesystem;

class ScratchDirectory {
public:
    ScratchDirectory() {
        // mkdtemp writes the real name over the X's, so pattern holds the directory's path
        // afterwards.
        std::string pattern = fs::temp_directory_path() / "kavrin-case-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create " + pattern);
        fs::current_path(path_ = pattern);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        // The process leaves the directory before it is removed. Errors go to a code because a
        // destructor must not throw, least of all while an exception from a case is passing
        // through.
        std::error_code ignored;
        fs::current_path(SOURCE_DIR, ignored);
        fs::remove_all(path_, ignored);
    }

private:
    fs::path path_;
};

// Must run before the first ScratchDirectory, since a relative transcript path is resolved against
// the current directory.
void set_up_environment(const fs::path& transcript) {
    for (const char* name : {"C_OPTION", "C_DIR", "A_DIR", "TMP"})
        ::unsetenv(name);
    ::setenv("PATH", (BIN_DIR ":" SOURCE_DIR "/scripts:" + environment("PATH")).c_str(), 1);
    ::setenv("KAVRIN_BIN", BIN_DIR, 1);
    ::setenv("SOURCE_DIR", SOURCE_DIR, 1);
    ::setenv("TEST_DIR", fs::absolute(transcript).parent_path().c_str(), 1);
    ::setenv("LC_ALL", "C", 1);
    // A sanitizer's report must not pass for a program's own status 1.
    ::setenv("ASAN_OPTIONS", "exitcode=99", 1);
    ::setenv("UBSAN_OPTIONS", "exitcode=99:print_stacktrace=1", 1);
}

void create_file(const InputFile& file) {
    fs::create_directories(fs::absolute(file.name).parent_path());
    if (!write_file(file.name, file.text))
        throw std::runtime_error("cannot write " + file.name);
    if (file.text.starts_with("#!"))
        fs::permissions(file.name, fs::perms::owner_exec, fs::perm_options::add);
}

struct Outcome {
    std::string output;
    int status = 0;
};

Outcome run_in_shell(const std::string& command) {
    // Whatever this runner inherited, a writer whose reader has gone ends quietly, as `yes` before
    // `head` must; every other pipe is read to its end, so that no output depends on timing.
    std::signal(SIGPIPE, SIG_DFL);
    ::setenv("CASE_COMMAND", command.c_str(), 1);
    // The command travels in a variable, so sh passes it to bash as one word and its quotes need
    // no escaping. With exec, bash takes the place of sh and pclose reports bash's own status.
    FILE* pipe = ::popen("exec bash -c \"$CASE_COMMAND\" 2>&1 </dev/null", "r");
    if (!pipe)
        throw std::runtime_error("cannot start a shell");
    Outcome outcome;
    std::array<char, 4096> buffer{};
    while (const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe))
        outcome.output.append(buffer.data(), count);
    const int status = ::pclose(pipe);
    // Follows the shell's convention for a death by signal: signal 11 gives 139.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

// Takes the last line off `lines` if it is a status.
int take_status(std::vector<std::string_view>& lines) {
    // For "[3]" the number is 3 and the line equals its own rendering, so it is taken off. "[3]
    // items" differs from "[3]" and stays as output, and so does "[0]", since 0 means that no
    // status was written.
    const int status = lines.empty() || !lines.back().starts_with('[')
                           ? 0
                           : leading_integer(lines.back().substr(1));
    if (status == 0 || lines.back() != format("[%d]", status))
        return 0;
    lines.pop_back();
    return status;
}

bool gave_expected(const Command& command, const Outcome& outcome) {
    // A copy, because the status and blank lines come off it while run_case still prints the
    // original on failure.
    std::vector<std::string_view> expected = command.expected;
    std::vector<std::string_view> actual;
    for (std::string_view rest = outcome.output; !rest.empty();)
        actual.push_back(take_line(rest));
    // Without a status to check, the real one stands in for the expected one and the comparison
    // below holds.
    const int expected_status = command.has_status ? take_status(expected) : outcome.status;
    for (auto* lines : {&expected, &actual})
        while (!lines->empty() && lines->back().empty())
            lines->pop_back();
    return outcome.status == expected_status && output_matches(expected, actual);
}

// A folder's files, or a file, of the project.
void copy_from_project(std::string_view name) {
    const fs::path source = fs::path(SOURCE_DIR) / name;
    const fs::path destination = fs::is_directory(source) ? "." : source.filename();
    fs::copy(source, destination, fs::copy_options::recursive);
}

bool run_case(const std::string& transcript, const Case& test, Console& console) {
    const ScratchDirectory directory;
    std::ranges::for_each(test.copied, copy_from_project);
    for (const InputFile& file : test.files)
        create_file(file);
    // Each command gets a new shell: files last from one to the next, but variables and cd do not.
    // The first failure ends the case, as later commands may build on it.
    for (const Command& command : test.commands) {
        const Outcome outcome = run_in_shell(command.text);
        if (gave_expected(command, outcome))
            continue;
        console.print("%s:%d: FAILED: %s\n$ %s\n--- expected\n", transcript, command.line,
                      test.name, command.text);
        for (const std::string_view line : command.expected)
            console.print("%s\n", line);
        console.print("--- got, with status %d\n%s\n", outcome.status, outcome.output);
        return false;
    }
    return true;
}

} // namespace

int run(Arguments arguments, Console& console) {
    const auto text = arguments.size() > 1 ? read_file(arguments[1]) : std::nullopt;
    if (!text) {
        console.write("usage: run-cases FILE.case|PAGE.md [TEXT]\n");
        return exit_failure;
    }
    const std::string wanted = arguments.size() > 2 ? arguments[2] : "";
    set_up_environment(arguments[1]);

    int passed = 0;
    int failed = 0;
    const bool is_page = fs::path(arguments[1]).extension() == ".md";
    // The cases hold views into text, which must outlive them. An empty TEXT is found in every
    // name.
    for (const Case& test : is_page ? parse_page(*text) : parse_transcript(*text))
        if (test.name.find(wanted) != std::string_view::npos)
            ++(run_case(arguments[1], test, console) ? passed : failed);
    console.print("%d passed, %d failed\n", passed, failed);
    // A TEXT that matches no case is a failure too, so a misspelt name cannot look like success.
    return passed > 0 && failed == 0 ? exit_success : exit_failure;
}

} // namespace kavrin::runner
