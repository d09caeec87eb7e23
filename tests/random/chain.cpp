/*
 * Reads lines of kvcc options from the console and, for each, builds and simulates a program
 * inside this process. build_and_run turns a line into kvcc's words and lets shell::cc::build
 * drive the passes, which InProcessRunner calls as functions. If the build succeeds and no kvtune
 * failed, the simulator gets program.out, and run prints the status that comes back. The lines
 * share that name in the current directory, so two such processes need directories of their own.
 */
#include "random/chain.h"

#include "asm/driver.h"
#include "codegen/driver.h"
#include "common/host/text.h"
#include "front/driver.h"
#include "link/driver.h"
#include "merge/driver.h"
#include "opt/driver.h"
#include "shell/cc/driver.h"
#include "shell/cc/options.h"
#include "sim/driver.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

namespace kavrin::chain {
namespace {

using Words = std::vector<std::string>;

enum Status { not_built = 2, optimizer_gave_up = 3 };

// Covers building and simulating one line together. The alarm's signal by default ends the whole
// process, so the lines behind a stuck one get no answer.
constexpr unsigned seconds_allowed = 300;
constexpr const char* cycles_allowed = "-c2000000000";

struct Pass {
    std::string_view name;
    Program program;
};

constexpr Pass passes[] = {{"kvfront", front::run},   {"kvtune", opt::run},
                           {"kvgen", codegen::run},   {"kvmerge", merge::run},
                           {"kvmac", assembler::run}, {"kvbind", link::run}};

class InProcessRunner final : public ProgramRunner {
public:
    explicit InProcessRunner(Console& console) : ProgramRunner(console, 0), console_(console) {}

    bool optimizer_failed = false;

private:
    // The first word must be one of the names in passes. A failed kvtune is also kept in
    // optimizer_failed, because a build that succeeds may still have had one, and its program must
    // not be simulated.
    bool start(Words& words) override {
        const Pass* pass = std::ranges::find(passes, words.front(), &Pass::name);
        const bool succeeded = pass->program(words, console_) == exit_success;
        optimizer_failed |= !succeeded && pass->name == "kvtune";
        return succeeded;
    }

    Console& console_;
};

// As run-c starts kvsim.
Words simulator_words(std::string_view kvcc_options) {
    Words words{"kvsim", cycles_allowed};
    if (const char* options = std::getenv("KVSIM"))
        for (const std::string_view word : split(options, " "))
            if (!word.empty())
                words.emplace_back(word);
    if (std::ranges::count(split(kvcc_options, " "), std::string_view("-mb")) != 0)
        words.emplace_back("-mb");
    words.emplace_back("program.out");
    return words;
}

int build_and_run(std::string_view line, Console& console) {
    const std::string source_dir = SOURCE_DIR;
    Words words{"kvcc", "-qq"};
    for (const char* file : {"/examples/fir/boot.asm", "/tests/sim/support.asm"})
        words.push_back(source_dir + file);
    for (const std::string_view word : split(line, " "))
        words.emplace_back(word);
    // Words behind -z belong to the linker, so the line's own options must come before it.
    words.insert(words.end(), {"-z", source_dir + "/tests/sim/bench.cmd", "-o", "program.out"});

    InProcessRunner runner(console);
    if (!shell::cc::build(shell::cc::parse_options(words, console), runner, console))
        return not_built;
    if (runner.optimizer_failed)
        return optimizer_gave_up;
    return sim::run(simulator_words(line), console);
}

} // namespace

int run(Arguments /*arguments*/, Console& console) {
    // Memory that went back to the system would only have to be faulted in again.
    constexpr int keep_up_to = 32 << 20;
    ::mallopt(M_MMAP_THRESHOLD, keep_up_to);
    ::mallopt(M_TRIM_THRESHOLD, 8 * keep_up_to);

    for (std::string line; !(line = console.prompt("")).empty();) {
        ::alarm(seconds_allowed);
        const int status = build_and_run(line, console);
        ::alarm(0);
        console.print("\nstatus %d\n", status);
    }
    return exit_success;
}

} // namespace kavrin::chain
