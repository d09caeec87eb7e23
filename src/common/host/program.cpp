#include "common/host/program.h"

#include "common/host/files.h"
#include "common/host/heap.h"
#include "common/host/interrupts.h"
#include "common/host/pass_report.h"
#include "common/host/text.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace kavrin {
namespace {

constexpr std::size_t deep_stack_size = std::size_t{2} << 30;
constexpr std::size_t ordinary_stack_size = std::size_t{8} << 20;

struct Call {
    Program program;
    Arguments arguments;
    Console& console;
    int status = exit_failure;
    std::exception_ptr exception;
    const sigset_t* signal_mask = nullptr; // the thread's, when it is not the caller's
};

void* make_call(void* erased) {
    Call& call = *static_cast<Call*>(erased);
    if (call.signal_mask)
        ::pthread_sigmask(SIG_SETMASK, call.signal_mask, nullptr);
    try {
        call.status = call.program(call.arguments, call.console);
    } catch (...) {
        call.exception = std::current_exception();
    }
    return nullptr;
}

// Interrupts go to the thread that works, so that nothing goes on while their handler cleans up.
bool call_on_thread(Call& call, std::size_t stack_size) {
    const InterruptsHeld waiting;
    call.signal_mask = &waiting.previous();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stack_size);
    pthread_t thread{};
    const bool started = pthread_create(&thread, &attributes, make_call, &call) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    call.signal_mask = nullptr;
    return started;
}

// Standard output may carry a program's product, so a write that failed there fails the run. The
// message goes where it can still be read. A reader that went away ends the program by SIGPIPE
// before this, as that signal is meant to.
int check_standard_output(StandardConsole& console, int status) {
    console.close();
    const std::optional<std::string> reason = console.lost_output();
    if (!reason)
        return status;
    write_all(STDERR_FILENO, format(">> write error on standard output (%s)\n", *reason));
    return exit_failure;
}

// A program started with 0, 1 or 2 closed would hand that number to the first file or socket that
// it opens, and then print into that file, or read its answers from it. So each closed one is held
// by a descriptor that can be neither read nor written, as a closed one cannot: what is printed to
// a standard output that was closed is still lost, and reported, and a name that leads back to it
// (/dev/stdout) is no file that an output could be written to. It is closed again in every program
// that this one starts, so that a pass finds what its shell found.
void hold_closed_standard_descriptors() {
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(standard, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number, which is this one: the ones before it are open.
        const int holder = ::open("/", O_PATH | O_CLOEXEC);
        if (holder >= 0 && holder != standard)
            ::close(holder);
    }
}

} // namespace

void print_banner(Console& console, std::string_view title, int width) {
    console.print("%-*s%s\n%s", width, title, version_text, notice_line);
}

bool begins_with_quiet_option(Arguments arguments) {
    return arguments.size() > 1 && to_lower(arguments[1]).starts_with("-q");
}

int run_main(int argc, char** argv, Program program) {
    hold_closed_standard_descriptors();
    accept_report();
    catch_interrupts();
    const HeapPadding padding = tune_heap();

    std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.empty())
        arguments.emplace_back();
    StandardConsole console;
    int status = exit_failure;
    try {
        status = program(arguments, console);
    } catch (const std::bad_alloc&) {
        console.write(">> Out of memory\n");
    }
    return check_standard_output(console, status);
}

int run_on_deep_stack(Program program, Arguments arguments, Console& console) {
    Call call{program, arguments, console};
    // Where address space is rationed, take the deepest stack there is.
    std::size_t size = deep_stack_size;
    while (size > ordinary_stack_size && !call_on_thread(call, size))
        size /= 2;
    if (size <= ordinary_stack_size)
        make_call(&call);
    if (call.exception)
        std::rethrow_exception(call.exception);
    return call.status;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> environment_directories(const char* name) {
    const std::string value = environment(name);
    const bool has_semicolon = value.find(';') != std::string::npos;
    std::vector<std::string> directories;
    for (const std::string_view entry : split(value, has_semicolon ? ";" : " \t"))
        if (const std::string_view directory = trim_back(trim_front(entry)); !directory.empty())
            directories.emplace_back(directory);
    return directories;
}

std::string date_text() {
    return date_text(std::time(nullptr));
}

std::string date_text(std::int64_t seconds) {
    const std::time_t time = seconds;
    std::array<char, 26> text{};
    return ::ctime_r(&time, text.data()) ? text.data() : "\n";
}

} // namespace kavrin
