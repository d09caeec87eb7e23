// Which words behind -z the linker takes as files, and which as the operands of its options. The
// expected values follow kvbind's command line by hand: an option that names something takes the
// rest of its word or else the next word, -f, -heap, -stack and -vs always take the next word,
// and whatever is no option's operand is a file, given ".obj" when it has no extension.
#include "shell/cc/linker_words.h"

#include <gtest/gtest.h>
#include <ostream>

namespace kavrin::shell::cc {
namespace {

struct Case {
    Words words;
    std::string executable;
    std::optional<std::string> map;
    Words inputs;
};

void PrintTo(const Case& c, std::ostream* out) {
    for (const std::string& word : c.words)
        *out << word << ' ';
}

class LinkerWords : public testing::TestWithParam<Case> {};

TEST_P(LinkerWords, FindsWhatTheLinkReadsAndWrites) {
    const Case& expected = GetParam();
    const LinkerFiles files = read_linker_words(expected.words);
    EXPECT_EQ(files.executable, expected.executable);
    EXPECT_EQ(files.map, expected.map);
    EXPECT_EQ(files.inputs, expected.inputs);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, LinkerWords, testing::Values(
    Case{{}, "a.out", {}, {}},
    Case{{"link.cmd", "b", "lib/c.o61"}, "a.out", {}, {"link.cmd", "b.obj", "lib/c.o61"}},
    Case{{"-o", "x.out", "-mx.map"}, "x.out", "x.map", {}},
    Case{{"-Ox", "-M", "m", "-o", "y"}, "y", "m", {}},
    Case{{"-o"}, "a.out", {}, {}},

    // The operand of another option is neither a file nor an output.
    Case{{"-u", "-o", "a.c"}, "a.out", {}, {"a.c"}},
    Case{{"-e", "-o", "-l", "-m", "-L", "-o", "-i", "-o"}, "a.out", {}, {}},
    Case{{"-f0", "-o", "-heap", "-o", "-STACK", "-m", "-vs", "-o", "x"}, "a.out", {}, {"x.obj"}},

    // These take nothing: switches, -v with a model, and what kvbind does not know.
    Case{{"-s", "-o", "a", "-h", "-x", "-k", "-n", "-c", "-cr", "-ar", "-q", "-d1", "-m", "m"}, "a", "m", {}},
    Case{{"-v71", "-heap0x800", "-hx", "-D", "-", "-z", "-o", "a"}, "a", {}, {}}));
// clang-format on

} // namespace
} // namespace kavrin::shell::cc
