/*
 * Runs the archiver once and turns the outcome into an exit code: printing only the usage counts
 * as failure, as do a thrown Failure and running out of memory.
 */
#include "archive/driver.h"

#include "archive/command_line.h"
#include "archive/commands.h"
#include "archive/failure.h"

#include <new>

namespace kavrin::archiver {

int run(Arguments arguments, Console& console) {
    try {
        const std::optional<Request> request = read_command_line(arguments, console);
        return request && run_command(*request, console) ? exit_success : exit_failure;
    } catch (const Failure& failure) {
        print_error(console, failure.message);
    } catch (const std::bad_alloc&) {
        print_error(console, "out of memory\n");
    }
    return exit_failure;
}

} // namespace kavrin::archiver
