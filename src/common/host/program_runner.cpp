#include "common/host/program_runner.h"

#include "common/host/files.h"
#include "common/host/format.h"
#include "common/host/interrupts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <variant>

namespace kavrin {
namespace {

// What a child ends with when it could not become the program, as a shell's child does.
constexpr int cannot_run_status = 127;
// A shell reports a program killed by signal N with the status 128 + N.
constexpr int killed_status_base = 128;

// Why a program could not be started: the host's error number, and whether the file is there but
// the interpreter that it names is not, which the host tells as a missing file too.
struct StartFailure {
    int error = 0;
    bool lacks_interpreter = false;
};

// The cause, as the host tells it, stands behind the words that name the failure.
void report_start_failure(Console& console, const std::string& name, const StartFailure& failure) {
    switch (failure.error) {
    case ENOENT:
        if (failure.lacks_interpreter)
            console.print(">> cannot run %s: the interpreter that it names is missing (%s)\n", name,
                          host_reason(ENOENT));
        else
            console.print(">> cannot find %s\n", name);
        break;
    case E2BIG: console.print(">> cannot run %s - too many arguments\n", name); break;
    case ENOMEM: console.print(">> cannot run %s - not enough memory\n", name); break;
    default: console.print(">> cannot run %s: %s\n", name, host_reason(failure.error));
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

// Whether the search goes on past a place that could not be run: there is nothing of that name,
// or no such name can be, as the name is too long for the host.
bool is_absent(int error) {
    return error == ENOENT || error == ENOTDIR || error == ESTALE || error == ENODEV ||
           error == ETIMEDOUT || error == ENAMETOOLONG;
}

// The first of parent_death_signals that the pass will neither ignore nor keep waiting, as it
// inherits this program's mask and the dispositions that it was started with; SIGKILL where there
// is none. Async-signal-safe.
int parent_death_signal(const sigset_t& mask) {
    for (const int signal : parent_death_signals) {
        struct sigaction action {};
        if (sigismember(&mask, signal) == 0 && ::sigaction(signal, nullptr, &action) == 0 &&
            action.sa_handler != SIG_IGN)
            return signal;
    }
    return SIGKILL;
}

// What the child is to become: its words, and this program's environment, in which the report
// that it is given takes the place of any that this program was given.
struct Command {
    char* const* argv;
    char* const* environment;
    int report;
};

std::vector<std::string> environment_with(const std::string& report) {
    const std::string prefix = format("%s=", report_variable);
    std::vector<std::string> variables;
    for (char* const* variable = environ; *variable != nullptr; ++variable)
        if (!std::string_view(*variable).starts_with(prefix))
            variables.emplace_back(*variable);
    variables.push_back(report);
    return variables;
}

std::vector<char*> pointers_to(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The child's side, between vfork and exec, where only async-signal-safe calls may be made. A
// child ends with its parent: a parent killed outright has no chance to pass the signal on, and a
// child left running would put files at the names that it was handed long after whoever started
// the parent has gone on. So the host sends it a signal when the parent dies, SIGTERM unless the
// child would ignore it or keep it waiting (as under a parent that blocks it): then another one
// that the programs of the tool chain clean up after as after any kill, or SIGKILL where none is
// left, which leaves the temporary but nothing at an output's name. A parent that has died
// already, before that could be asked for, is such a death too. The signals that this program
// handles get their defaults back before any is let through, as the handler would act on this
// program's marks. Leaves the reason in `failure` when no place could be run.
[[noreturn]] void become_program(const std::vector<std::string>& places, const Command& command,
                                 const sigset_t& mask, pid_t parent,
                                 volatile StartFailure& failure) {
    uncatch_interrupts();
    if (::prctl(PR_SET_PDEATHSIG, parent_death_signal(mask)) != 0 || ::getppid() != parent)
        ::_exit(killed_status_base + SIGTERM);
    // The report is the program's, and only its own: this program keeps it from every other.
    if (::fcntl(command.report, F_SETFD, 0) != 0) {
        failure.error = errno;
        ::_exit(cannot_run_status);
    }
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    int reason = ENOENT;
    int passed_over = 0; // the first reason why a place that holds the name could not be run
    bool lacks_interpreter = false;
    for (const std::string& place : places) {
        ::execve(place.c_str(), command.argv, command.environment);
        const int error = errno;
        // A file that is there, but whose interpreter is not, is no reason to stop looking.
        const bool is_there = error == ENOENT && ::access(place.c_str(), F_OK) == 0;
        if (is_there && passed_over == 0) {
            passed_over = error;
            lacks_interpreter = true;
        } else if (error == EACCES && passed_over == 0) {
            passed_over = error;
        } else if (!is_absent(error) && error != EACCES) {
            reason = error;
            break;
        }
    }
    if (is_absent(reason) && passed_over != 0)
        reason = passed_over;
    else
        lacks_interpreter = false;
    failure.lacks_interpreter = lacks_interpreter;
    failure.error = reason;
    ::_exit(cannot_run_status);
}

// With SIGCHLD ignored, as a parent may leave it, the host reaps every child by itself, and none
// could be waited for; a handler that asks for the same is put back to the default too.
void let_children_be_waited_for() {
    struct sigaction action {};
    if (::sigaction(SIGCHLD, nullptr, &action) != 0 ||
        (action.sa_handler != SIG_IGN && (action.sa_flags & SA_NOCLDWAIT) == 0))
        return;
    action = {};
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &action, nullptr);
}

// Starts the program, and marks it for the interrupts of this one before any can come. This
// program goes on only once the child has become the program or has found that it cannot, and
// then learns why in `failure`, which the two share until then: a pipe would take descriptors, and
// they may be the very thing that has run out.
StartFailure spawn(pid_t& child, const std::string& name, const Command& command,
                   std::optional<InterruptsReachChild>& passed_on) {
    let_children_be_waited_for();
    const std::vector<std::string> places = places_of(name);
    const pid_t parent = ::getpid();
    const InterruptsHeld held;
    // Volatile: the compiler cannot see that the child writes it.
    volatile StartFailure failure;
    child = ::vfork(); // NOLINT(clang-analyzer-security.insecureAPI.vfork): the child only execs
    if (child == 0)
        become_program(places, command, held.previous(), parent, failure);
    if (child < 0)
        return {errno};
    if (failure.error != 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return {failure.error, failure.lacks_interpreter};
    }
    passed_on.emplace(child);
    return {};
}

// The child is reaped only once it is unmarked: until then its number is not free for another
// process, which a kill meant for it could reach. When it cannot be waited for, the host's reason.
std::variant<int, std::error_code> wait_status(pid_t child,
                                               std::optional<InterruptsReachChild>& passed_on) {
    siginfo_t ended{};
    while (::waitid(P_PID, child, &ended, WEXITED | WNOWAIT) < 0)
        if (errno != EINTR)
            return std::error_code(errno, std::generic_category());
    passed_on.reset();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return std::error_code(errno, std::generic_category());
    return status;
}

} // namespace

ProgramRunner::ProgramRunner(Console& console, int echo_level)
    : console_(console), echo_level_(echo_level), channel_(ReportChannel::open()),
      channel_error_(channel_ ? 0 : errno) {}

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
    killing_signal_.reset();
    // What this program printed is part of its run, the line just shown too: lost, it fails the
    // step as it fails an output, and nothing new is started that could put files in place.
    if (console_.lost_error())
        return false;
    report_ = {};
    return !acts() || start(arguments);
}

bool ProgramRunner::start(std::vector<std::string>& words) {
    const std::string& name = words.front();
    // Without its report a pass killed outright could leave a temporary that nobody removes, and
    // the files that it read could be replaced by a later pass: it is not started then.
    if (!channel_ || !channel_->clear()) {
        report_start_failure(console_, name, {channel_ ? errno : channel_error_});
        throw CannotStart();
    }
    std::vector<std::string> variables = environment_with(channel_->assignment());
    const std::vector<char*> argv = pointers_to(words);
    const std::vector<char*> environment = pointers_to(variables);

    pid_t child = 0;
    std::optional<InterruptsReachChild> passed_on;
    const Command command{argv.data(), environment.data(), channel_->descriptor()};
    if (const StartFailure failure = spawn(child, name, command, passed_on); failure.error) {
        report_start_failure(console_, name, failure);
        throw CannotStart();
    }
    const std::variant<int, std::error_code> ended = wait_status(child, passed_on);
    report_ = channel_->read();
    if (const auto* error = std::get_if<std::error_code>(&ended)) {
        console_.print(">> cannot wait for %s to end: %s\n", name, error->message());
        return false;
    }
    const int status = std::get<int>(ended);
    if (WIFSIGNALED(status))
        killing_signal_ = WTERMSIG(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
