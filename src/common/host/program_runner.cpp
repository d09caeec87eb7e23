#include "common/host/program_runner.h"

#include "common/host/files.h"

#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavrin {
namespace {

void report_start_failure(Console& console, const std::string& name, int error) {
    switch (error) {
    case ENOENT: console.print(">> cannot find %s\n", name); break;
    case E2BIG: console.print(">> cannot run %s - too many arguments\n", name); break;
    case ENOMEM: console.print(">> cannot run %s - not enough memory\n", name); break;
    default: console.print(">> cannot run %s\n", name);
    }
}

bool ends_well(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool ProgramRunner::run_program(const std::string& name, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), name);
    if (shows()) {
        for (const std::string& word : arguments)
            console_.print("%s ", word);
        console_.write('\n');
    }
    console_.flush();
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
    if (const int error =
            ::posix_spawnp(&child, name.c_str(), nullptr, nullptr, argv.data(), environ)) {
        report_start_failure(console_, name, error);
        throw CannotStart();
    }
    return ends_well(child);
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
    if (!acts() || std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    console_.print(">> cannot rename %s to %s\n", from, to);
    return false;
}

} // namespace kavrin
