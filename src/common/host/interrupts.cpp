#include "common/host/interrupts.h"

#include "common/host/files.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace kavrin {

struct MarkedName {
    std::string given;
    std::string removed; // at the end of the links
    KillTakes takes = KillTakes::any;
    bool found = false;  // whether a file stood at `removed` when it was marked
    struct stat seen {}; // that file's status, if `found`
    int descriptor = -1; // of the lock file that only_if_alone removes
};

namespace {

// A shell reports a program killed by signal N with the status 128 + N.
constexpr int killed_status_base = 128;

// The names that a kill removes, in slots that are taken and freed without a lock, so that the
// handler may read them at any moment: a name is marked before its file is made, and unmarked
// after the file is gone or renamed. Slots come in blocks that are never freed, only reused.
struct Block {
    static constexpr std::size_t size = 64;
    std::array<std::atomic<const MarkedName*>, size> names{};
    std::atomic<Block*> next = nullptr;
};
static_assert(std::atomic<const MarkedName*>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);

// What the handler acts on: the names to remove, and the child to pass the signal on to.
struct Marks {
    Block first_block;
    std::atomic<pid_t> running_child = 0;
};

// A signal handler has no arguments to be handed its state in, so this is global. The only other
// global is the standard console's (console.cpp), which is as much the process's own.
// It is changed only by atomic operations, which the handler may see at any point between them.
Marks marks; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

std::atomic<const MarkedName*>* take_slot(const MarkedName* name) {
    for (Block* block = &marks.first_block;;) {
        for (std::atomic<const MarkedName*>& slot : block->names) {
            const MarkedName* expected = nullptr;
            if (slot.compare_exchange_strong(expected, name))
                return &slot;
        }
        Block* next = block->next.load();
        if (!next) {
            auto fresh = std::make_unique<Block>();
            if (block->next.compare_exchange_strong(next, fresh.get()))
                next = fresh.release();
        }
        block = next;
    }
}

// Whether the lock file at the mark's name is the one open as its descriptor, with nothing in it,
// and none but this program has it open, as none holds a lock in it. Async-signal-safe.
bool is_alone_with(const MarkedName& mark) {
    struct flock all {};
    all.l_type = F_WRLCK;
    all.l_whence = SEEK_SET;
    struct stat opened {};
    struct stat named {};
    return ::fcntl(mark.descriptor, F_SETLK, &all) == 0 && ::fstat(mark.descriptor, &opened) == 0 &&
           ::lstat(mark.removed.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino && S_ISREG(named.st_mode) && named.st_size == 0;
}

// Whether a kill leaves the file at the name. Called by the handler: lstat is async-signal-safe.
// A rename into the name puts another file there, which is no longer the one that was marked.
bool is_spared(const MarkedName& mark) {
    using enum KillTakes;
    if (mark.takes == any)
        return false;
    if (mark.takes == only_if_alone)
        return !is_alone_with(mark);
    struct stat now {};
    const struct stat& then = mark.seen;
    const bool same = mark.found && ::lstat(mark.removed.c_str(), &now) == 0 &&
                      now.st_dev == then.st_dev && now.st_ino == then.st_ino;
    if (mark.takes == only_earlier)
        return !same;
    return same && now.st_ctim.tv_sec == then.st_ctim.tv_sec &&
           now.st_ctim.tv_nsec == then.st_ctim.tv_nsec;
}

// Whether the host sent SIGXFSZ for a write past the file size limit, which then fails by itself:
// it names this process as the sender, or none. Another process that sends it kills.
bool is_file_size_limit(int signal, const siginfo_t& info) {
    return signal == SIGXFSZ && info.si_code == SI_USER &&
           (info.si_pid == 0 || info.si_pid == ::getpid());
}

// Only what is async-signal-safe: getpid, kill, waitpid, lstat, fstat, fcntl, unlink, sigaction,
// raise, sigprocmask and _exit.
void on_interrupt(int signal, siginfo_t* info, void* /*context*/) {
    if (is_file_size_limit(signal, *info))
        return;
    if (const pid_t child = marks.running_child.load(); child > 0) {
        ::kill(child, signal);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    for (const Block* block = &marks.first_block; block; block = block->next.load())
        for (const std::atomic<const MarkedName*>& slot : block->names)
            if (const MarkedName* mark = slot.load(); mark && !is_spared(*mark))
                ::unlink(mark->removed.c_str());

    // Dies of the signal as soon as it is let through. A program that the signal's default does
    // not kill, as the first process of a namespace, ends all the same, with the status that a
    // shell gives a program killed by it.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(signal, &default_action, nullptr);
    ::raise(signal);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal);
    ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    ::_exit(killed_status_base + signal);
}

sigset_t interrupt_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : ending_signals)
        sigaddset(&set, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaddset(&set, signal);
    return set;
}

} // namespace

void catch_interrupts() {
    struct sigaction action {};
    action.sa_sigaction = on_interrupt;
    action.sa_flags = SA_SIGINFO;
    // One handler at a time: a second kind of interrupt waits, and the first one's default kills.
    action.sa_mask = interrupt_set();
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        struct sigaction old {};
        if (sigismember(&action.sa_mask, signal) == 1 && ::sigaction(signal, nullptr, &old) == 0 &&
            old.sa_handler == SIG_DFL)
            ::sigaction(signal, &action, nullptr);
    }
}

void uncatch_interrupts() {
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) != 0 &&
            action.sa_sigaction == on_interrupt) {
            action = {};
            action.sa_handler = SIG_DFL;
            ::sigaction(signal, &action, nullptr);
        }
    }
}

RemovedIfKilled::RemovedIfKilled(std::string path) {
    // A file's maker may still want the reason for a failure that came before.
    const int error = errno;
    std::string removed = output_target(path).value_or(path);
    names_ = std::make_unique<const MarkedName>(MarkedName{std::move(path), std::move(removed)});
    entry_ = take_slot(names_.get());
    errno = error;
}

RemovedIfKilled RemovedIfKilled::unless_unchanged(std::string path) {
    return with_file_seen(std::move(path), KillTakes::any_but_earlier);
}

RemovedIfKilled RemovedIfKilled::while_same(std::string path) {
    return with_file_seen(std::move(path), KillTakes::only_earlier);
}

RemovedIfKilled RemovedIfKilled::if_alone(std::string path, int descriptor) {
    return with_file_seen(std::move(path), KillTakes::only_if_alone, descriptor);
}

RemovedIfKilled RemovedIfKilled::with_file_seen(std::string path, KillTakes takes, int descriptor) {
    const int error = errno;
    auto mark = std::make_unique<MarkedName>();
    mark->removed = output_target(path).value_or(path);
    mark->given = std::move(path);
    mark->takes = takes;
    mark->descriptor = descriptor;
    mark->found = ::lstat(mark->removed.c_str(), &mark->seen) == 0;
    RemovedIfKilled guard;
    guard.names_ = std::move(mark);
    guard.entry_ = take_slot(guard.names_.get());
    errno = error;
    return guard;
}

const std::string& RemovedIfKilled::path() const {
    return names_->given;
}

RemovedIfKilled::RemovedIfKilled(RemovedIfKilled&& other) noexcept
    : names_(std::move(other.names_)), entry_(std::exchange(other.entry_, nullptr)) {}

RemovedIfKilled& RemovedIfKilled::operator=(RemovedIfKilled&& other) noexcept {
    if (this != &other) {
        forget();
        names_ = std::move(other.names_);
        entry_ = std::exchange(other.entry_, nullptr);
    }
    return *this;
}

RemovedIfKilled::~RemovedIfKilled() {
    forget();
}

void RemovedIfKilled::forget() {
    if (entry_)
        static_cast<std::atomic<const MarkedName*>*>(std::exchange(entry_, nullptr))
            ->store(nullptr);
}

InterruptsReachChild::InterruptsReachChild(pid_t child) {
    marks.running_child.store(child);
}

InterruptsReachChild::~InterruptsReachChild() {
    marks.running_child.store(0);
}

InterruptsHeld::InterruptsHeld() {
    const sigset_t set = interrupt_set();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

InterruptsHeld::~InterruptsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace kavrin
