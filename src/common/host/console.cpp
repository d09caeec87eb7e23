#include "common/host/console.h"

#include "common/host/files.h"

#include <cerrno>
#include <unistd.h>

namespace kavrin {

std::optional<std::string> Console::lost_output() {
    flush();
    if (!has_failed())
        return std::nullopt;
    return host_reason(error_);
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

} // namespace kavrin
