#include "common/host/console.h"

#include "common/host/files.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace kavrin {
namespace {

// A process has one standard output, as it has one set of signal handlers, and what waits to go
// there lies in the console that prints there. Set only by StandardConsole, so that an output put
// in place anywhere below a program's entry can see whether what the program printed got out.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
StandardConsole* standard_console = nullptr;

} // namespace

std::optional<std::string> Console::lost_output() {
    const std::optional<int> error = lost_error();
    return error ? std::optional(host_reason(*error)) : std::nullopt;
}

std::optional<int> Console::lost_error() {
    flush();
    return has_failed() ? std::optional(error_) : std::nullopt;
}

StandardConsole::StandardConsole() : previous_(std::exchange(standard_console, this)) {}

StandardConsole::~StandardConsole() {
    flush();
    standard_console = previous_;
}

void StandardConsole::drain(std::string_view bytes) {
    if (!has_failed() && !closed_ && !write_all(STDOUT_FILENO, bytes))
        fail(errno);
}

void StandardConsole::close() {
    flush();
    if (closed_)
        return;
    closed_ = true;
    // Standard output may have been closed from the start, which is no loss while nothing was
    // printed; and the descriptor is gone even when close is interrupted.
    if (::close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR && !has_failed())
        fail(errno);
}

// Byte by byte, so that the rest of the input stays for whoever reads next.
std::string StandardConsole::read_line() {
    std::string line;
    for (char c = '\0'; ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n';)
        line += c;
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

std::optional<int> standard_output_lost() {
    return standard_console ? standard_console->lost_error() : std::nullopt;
}

} // namespace kavrin
