// The libFuzzer harness for every target of targets.h.
//
//     run-fuzzer --target=NAME [--every-variant] [libFuzzer's options] [files or directories]
//
// The input's length chooses the variant, so that inputs stay plain files of their kind.
#include "archive/driver.h"
#include "asm/driver.h"
#include "codegen/driver.h"
#include "common/host/files.h"
#include "common/host/text.h"
#include "front/driver.h"
#include "fuzz/sandbox.h"
#include "fuzz/targets.h"
#include "link/driver.h"
#include "merge/driver.h"
#include "opt/driver.h"
#include "rom/driver.h"
#include "shell/libgen/driver.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace kavrin::fuzz {
namespace {

// Called within this process, by the first word of a command. The lookup throws on an unknown
// name, so a program that a variant in targets.h names must have its entry here.
const std::map<std::string_view, Program> programs = {
    {"kvfront", front::run}, {"kvtune", opt::run},      {"kvgen", codegen::run},
    {"kvmerge", merge::run}, {"kvmac", assembler::run}, {"kvbind", link::run},
    {"kvrom", rom::run},     {"kvpack", archiver::run}, {"kvlibgen", shell::libgen::run},
};

[[noreturn]] void give_up(std::string_view reason) {
    StandardConsole().print("run-fuzzer: %s\n", reason);
    std::exit(exit_failure);
}

// An argument must match in whole. The names gathered on the way serve the refusal, which is
// reached only when no target matched.
Target chosen_target(Arguments arguments) {
    std::string names;
    for (const Target& target : all_targets()) {
        if (std::ranges::count(arguments, format("--target=%s", target.name)) != 0)
            return target;
        names += format(" %s", target.name);
    }
    give_up("--target= takes one of" + names);
}

// Fails when a program has found a way to write that the sandbox does not know.
void check_sandbox() {
    // A plain name has to work and a path with a slash has to fail: a write to /dev/null that
    // succeeds went round the wrappers.
    const Sandbox sandbox;
    if (!write_file("inside", "") || write_file("/dev/null", ""))
        give_up("the sandbox does not hold");
}

// Blanks alone part the words, without quoting, and the program's own name stays first, as in
// argv.
bool run_command(std::string_view command) {
    const std::vector<std::string_view> words = split(command, " ");
    SilentConsole console;
    return programs.at(words.front())(std::vector<std::string>(words.begin(), words.end()),
                                      console) == exit_success;
}

class Harness {
public:
    explicit Harness(Arguments arguments)
        : target_(chosen_target(arguments)),
          every_variant_(std::ranges::count(arguments, "--every-variant") != 0) {
        check_sandbox();
        for (const std::string_view name : target_.fixtures) {
            // Read while no Sandbox lives, as one would refuse to open this path for its slash.
            const std::optional<std::string> bytes = read_file(format(FIXTURES_DIR "/%s", name));
            if (!bytes)
                give_up("the fixtures are missing: run make-seeds");
            // The keys are views of literals in targets.h, which outlive the map.
            files_[name] = *bytes;
        }
    }

    void test(std::string_view input) {
        if (target_.asks_for_long_work && target_.asks_for_long_work(input))
            return;
        files_[target_.input] = input;
        for (std::size_t i = 0; i < target_.variants.size(); ++i)
            if (every_variant_ || i == input.size() % target_.variants.size())
                run_variant(target_.variants[i]);
    }

private:
    void run_variant(std::string_view commands) const {
        // Comes first, since it moves to the new directory where the names below land. Each
        // variant gets its own, so it sees no other's outputs, while its commands find each
        // other's.
        const Sandbox sandbox;
        for (const auto& [name, bytes] : files_)
            if (!write_file(std::string(name), bytes))
                give_up("cannot write the input");
        for (const std::string_view command : split(commands, ";"))
            if (!run_command(command))
                return;
    }

    Target target_;
    bool every_variant_;
    std::map<std::string_view, std::string> files_;
};

// Empty until LLVMFuzzerInitialize, which libFuzzer calls before the first input.
std::optional<Harness> harness;

} // namespace

extern "C" int LLVMFuzzerInitialize(const int* argc, char*** argv) {
    // The vector ends with this statement; Harness keeps a copied Target and a flag, and no view
    // of it.
    harness.emplace(std::vector<std::string>(*argv, *argv + *argc));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* bytes, std::size_t size) {
    harness->test({bytes, size});
    return 0;
}

} // namespace kavrin::fuzz
