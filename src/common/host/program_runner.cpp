#include "common/host/program_runner.h"

#include "common/host/files.h"
#include "common/host/format.h"
#include "common/host/interrupts.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavrin {
namespace {

// What a child ends with when it could not become the program, as a shell's child does.
constexpr int cannot_run_status = 127;
// A shell reports a program killed by signal N with the status 128 + N.
constexpr int killed_status_base = 128;

void report_start_failure(Console& console, const std::string& name, int error) {
    switch (error) {
    case ENOENT: console.print(">> cannot find %s\n", name); break;
    case E2BIG: console.print(">> cannot run %s - too many arguments\n", name); break;
    case ENOMEM: console.print(">> cannot run %s - not enough memory\n", name); break;
    default: console.print(">> cannot run %s\n", name);
    }
}

// Where a program is looked for, in order, as the host's own search along PATH goes: a name with a
// slash is taken as it stands, and an empty entry is the current directory.
std::vector<std::string> places_of(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return {name};
    const char* path = std::getenv("PATH"); // NOLINT(concurrency-mt-unsafe): one thread
    const std::string_view directories = path ? path : "/bin:/usr/bin";
    std::vector<std::string> places;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        const std::string_view directory = directories.substr(start, end - start);
        places.push_back(directory.empty() ? name : format("%s/%s", directory, name));
        if (end == directories.size())
            return places;
        start = end + 1;
    }
}

// Whether the search goes on past a place that could not be run: there is nothing of that name.
bool is_absent(int error) {
    return error == ENOENT || error == ENOTDIR || error == ESTALE || error == ENODEV ||
           error == ETIMEDOUT;
}

// The child's side, between vfork and exec, where only async-signal-safe calls may be made. A
// child ends with its parent: a parent killed outright has no chance to pass the signal on, and a
// child left running would put files at the names that it was handed long after whoever started
// the parent has gone on. So the host sends it SIGTERM when the parent dies, which the programs
// of the tool chain clean up after as after any kill; a parent that has died already, before that
// could be asked for, is such a death too. A child that was started to ignore SIGTERM is sent
// SIGKILL instead: it leaves its temporary, but nothing at an output's name. The signals that
// this program handles get their defaults back before any is let through, as the handler would
// act on this program's marks. Leaves the reason in `error` when no place could be run.
[[noreturn]] void become_program(const std::vector<std::string>& places, char* const* argv,
                                 const sigset_t& mask, pid_t parent, volatile int& error) {
    uncatch_interrupts();
    struct sigaction terminate {};
    const bool ignores_terminate =
        ::sigaction(SIGTERM, nullptr, &terminate) == 0 && terminate.sa_handler == SIG_IGN;
    if (::prctl(PR_SET_PDEATHSIG, ignores_terminate ? SIGKILL : SIGTERM) != 0 ||
        ::getppid() != parent)
        ::_exit(killed_status_base + SIGTERM);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    int reason = ENOENT;
    bool denied = false;
    for (const std::string& place : places) {
        ::execve(place.c_str(), argv, environ);
        if (errno == EACCES) {
            denied = true;
        } else if (!is_absent(errno)) {
            reason = errno;
            break;
        }
    }
    error = denied && is_absent(reason) ? EACCES : reason;
    ::_exit(cannot_run_status);
}

// Starts the program, and marks it for the interrupts of this one before any can come. This
// program goes on only once the child has become the program or has found that it cannot, and
// then learns why in `error`, which the two share until then: a pipe would take descriptors, and
// they may be the very thing that has run out.
int spawn(pid_t& child, const std::string& name, char* const* argv,
          std::optional<InterruptsReachChild>& passed_on) {
    const std::vector<std::string> places = places_of(name);
    const pid_t parent = ::getpid();
    const InterruptsHeld held;
    // Volatile: the compiler cannot see that the child writes it.
    volatile int error = 0;
    child = ::vfork(); // NOLINT(clang-analyzer-security.insecureAPI.vfork): the child only execs
    if (child == 0)
        become_program(places, argv, held.previous(), parent, error);
    if (child < 0)
        return errno;
    if (error != 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return error;
    }
    passed_on.emplace(child);
    return 0;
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
    last_process_.reset();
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
    if (const int error = spawn(child, name, argv.data(), passed_on)) {
        report_start_failure(console_, name, error);
        throw CannotStart();
    }
    last_process_ = child;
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
