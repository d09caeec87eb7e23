#include "common/host/program_runner.h"

#include "common/host/files.h"
#include "common/host/format.h"
#include "common/host/interrupts.h"

#include <cerrno>
#include <optional>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavrin {
namespace {

void report_start_failure(Console& console, const std::string& name, int error) {
    switch (error) {
    case ENOENT: console.print(">> cannot find %s\n", name); break;
    case E2BIG: console.print(">> cannot run %s - too many arguments\n", name); break;
    case ENOMEM: console.print(">> cannot run %s - not enough memory\n", name); break;
    default: console.print(">> cannot run %s\n", name);
    }
}

// Starts the program, and marks it for the interrupts of this one before any can come.
int spawn(pid_t& child, const char* name, char* const* argv,
          std::optional<InterruptsReachChild>& passed_on) {
    const InterruptsHeld held;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &held.previous());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const int error = ::posix_spawnp(&child, name, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error == 0)
        passed_on.emplace(child);
    return error;
}

// The child is reaped only once it is unmarked: until then its number is not free for another
// process, which a kill meant for it could reach. Nothing when it cannot be waited for.
std::optional<int> wait_status(pid_t child, std::optional<InterruptsReachChild>& passed_on) {
    siginfo_t ended{};
    while (::waitid(P_PID, child, &ended, WEXITED | WNOWAIT) < 0)
        if (errno != EINTR)
            return std::nullopt;
    passed_on.reset();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return std::nullopt;
    return status;
}

} // namespace

std::string ProgramRunner::killed_text(std::string_view program) const {
    const int signal = killing_signal_.value_or(0);
    return format("%s was killed by signal %d (%s)", program, signal,
                  ::strsignal(signal)); // NOLINT(concurrency-mt-unsafe): one thread
}

bool ProgramRunner::run_program(const std::string& name, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), name);
    if (shows()) {
        for (const std::string& word : arguments)
            console_.print("%s ", word);
        console_.write('\n');
    }
    console_.flush();
    killing_signal_.reset();
    return !acts() || start(arguments);
}

bool ProgramRunner::start(std::vector<std::string>& words) {
    const std::string& name = words.front();
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    std::optional<InterruptsReachChild> passed_on;
    if (const int error = spawn(child, name.c_str(), argv.data(), passed_on)) {
        report_start_failure(console_, name, error);
        throw CannotStart();
    }
    const std::optional<int> status = wait_status(child, passed_on);
    if (status && WIFSIGNALED(*status))
        killing_signal_ = WTERMSIG(*status);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

void ProgramRunner::delete_file(const std::string& name) {
    if (shows())
        console_.print("del %s\n", name);
    if (acts())
        remove_file(name);
}

bool ProgramRunner::rename_file(const std::string& from, const std::string& to) {
    if (shows())
        console_.print("rename %s %s\n", from, to);
    if (!acts() || move_file(from, to))
        return true;
    console_.print(">> cannot rename %s to %s: %s\n", from, to, host_reason(errno));
    return false;
}

} // namespace kavrin
