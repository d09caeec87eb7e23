// What a program leaves behind when it is interrupted: nothing half-done.
//
// On a signal that would end it (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM and the like) a
// program first passes the signal on to the program that it is running, if any, and waits for that
// one to end; then it removes every file that is marked RemovedIfKilled (the temporaries of its
// OutputFiles, and the work files of the shells) and dies of the same signal, so that whoever
// started it sees how it ended. Where that signal does not kill (the first process of a namespace
// ignores it), the program ends with status 128 + signal.
//
// A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, and SIGABRT from a failed check) is
// left to its default: it says that the program's own state is broken, the marks among it, and
// unlinking names read from broken memory could remove a file that is no temporary of this run. A
// temporary left behind never has an output's name, and the core dump stays for whoever mends the
// fault. SIGXFSZ from the host's own file size limit only makes the write that went past it fail,
// which the program reports and cleans up after as any failed write; sent by another process, it
// is a kill like the others.
//
//     {
//         const RemovedIfKilled guard(work_file);   // from here on, a kill removes work_file
//         run_pass(work_file);
//     }                                             // and from here on, it no longer does
#pragma once

#include <array>
#include <csignal>
#include <memory>
#include <span>
#include <string>
#include <sys/types.h>

namespace kavrin {

// The signals whose default action ends a program, but for the faults; the real-time ones end it
// too. The first ones, in the order in which one is chosen, are those that may tell a pass that
// the program that runs it has died, as the pass cleans up after each like after any kill. The
// others mean something of their own (a reader gone, a clock, a quit with a core dump); SIGXFSZ
// from the host would only fail a write, as for the file size limit.
inline constexpr std::array ending_signals = {SIGTERM,   SIGHUP,  SIGINT,  SIGALRM, SIGUSR1,
                                              SIGUSR2,   SIGQUIT, SIGPIPE, SIGXCPU, SIGXFSZ,
                                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
inline constexpr std::size_t parent_death_signal_count = 6;
inline constexpr std::span<const int> parent_death_signals =
    std::span(ending_signals).first<parent_death_signal_count>();

// Takes over every signal that would end the program, but for the faults, and for those that the
// program was started to ignore (as SIGHUP under nohup) or that something set up before it already
// serves. run_main calls it.
void catch_interrupts();

// In a child between fork and exec: gives the signals that catch_interrupts took over their
// defaults again, as the handler would act on the marks of the parent. Async-signal-safe.
void uncatch_interrupts();

struct MarkedName; // what the handler reads of a RemovedIfKilled

// Which file at a marked name a kill removes: any, any but the one that stood there when it was
// marked (as long as it is unchanged), only that one, or only an empty one that the program has
// open and can lock all of, and so is alone with.
enum class KillTakes : unsigned char { any, any_but_earlier, only_earlier, only_if_alone };

// While one lives, its file is removed if the program is killed. It is not removed otherwise. A
// symbolic link stays: the file that it names is what the program wrote, and what goes.
class RemovedIfKilled {
public:
    explicit RemovedIfKilled(std::string path);

    // As above, except that a kill leaves the file that stands there now, as long as it is still
    // there unchanged: it is not the program's, but whatever replaces it is.
    static RemovedIfKilled unless_unchanged(std::string path);

    // As above, except that a kill removes only the file that stands there now, and only while it
    // is still that file: once another is renamed into its place, a kill leaves the new one.
    static RemovedIfKilled while_same(std::string path);

    // As above, for a lock file that the program has open as `descriptor`, and that other programs
    // may have open too: a kill removes it only while the name leads to that file, and only where
    // the program can lock all of it, as then none of them has it open.
    static RemovedIfKilled if_alone(std::string path, int descriptor);

    RemovedIfKilled(RemovedIfKilled&& other) noexcept;
    RemovedIfKilled& operator=(RemovedIfKilled&& other) noexcept;
    RemovedIfKilled(const RemovedIfKilled&) = delete;
    RemovedIfKilled& operator=(const RemovedIfKilled&) = delete;
    ~RemovedIfKilled();

    // As it was given.
    const std::string& path() const;

private:
    RemovedIfKilled() = default;
    static RemovedIfKilled with_file_seen(std::string path, KillTakes takes, int descriptor = -1);
    void forget();

    // On the heap, so that the text that the handler reads stays where it is when this one moves.
    std::unique_ptr<const MarkedName> names_;
    void* entry_ = nullptr; // where the handler finds the text; null once moved from
};

// While one lives, the interrupts that reach this program also reach `child`, and the program
// waits for the child to end before it cleans up and dies.
class InterruptsReachChild {
public:
    explicit InterruptsReachChild(pid_t child);
    InterruptsReachChild(const InterruptsReachChild&) = delete;
    InterruptsReachChild& operator=(const InterruptsReachChild&) = delete;
    ~InterruptsReachChild();
};

// Keeps interrupts waiting in this thread while it lives: between making a file or a process and
// marking it, and in a thread that only waits for the one doing the work.
class InterruptsHeld {
public:
    InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
    ~InterruptsHeld();

    // The signals that were blocked before, for a thread or a program started meanwhile.
    const sigset_t& previous() const { return previous_; }

private:
    sigset_t previous_{};
};

} // namespace kavrin
