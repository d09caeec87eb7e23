#include "common/host/console.h"

#include "common/host/files.h"

#include <unistd.h>

namespace kavrin {

void StandardConsole::drain(std::string_view bytes) {
    write_all(STDOUT_FILENO, bytes); // there is nowhere left to report a failure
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
