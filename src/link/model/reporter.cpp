/*
 * Prints a message behind its position and flushes the console after each one; trace text does not
 * pass through the console but goes straight to standard error.
 */
#include "link/model/reporter.h"

#include "common/host/files.h"
#include "common/host/path_names.h"

#include <unistd.h>

namespace kavrin::link {

void Reporter::report(Position position, std::string_view text) {
    console_.write(">> ");
    if (position.line > 0)
        console_.print("%s, line %d: ", file_part(position.file), position.line);
    else if (!position.file.empty())
        console_.print("%s: ", file_part(position.file));
    console_.print("%s\n", text);
    console_.flush();
}

void Trace::write(std::string_view text) {
    write_all(STDERR_FILENO, text);
}

} // namespace kavrin::link
