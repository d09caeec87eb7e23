/*
 * Exercises the host-side helpers: printf-like formatting, number scanning, path names, directory
 * lists from the environment, and the arena. Most tests walk a table of inputs and expected
 * results, while formatting is compared with the C library's own snprintf. Some touch process
 * state, namely a pipe and an environment variable, and release it before they end.
 */
#include "common/host/arena.h"
#include "common/host/command_text.h"
#include "common/host/format.h"
#include "common/host/path_names.h"
#include "common/host/program.h"
#include "common/host/text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace kavrin {
namespace {

template <class T>
void expect_like_printf(const char* text, T value) {
    // The longest output is 1e300 under %f: 301 digits, a point and six decimals, 308 characters.
    // A case that reached 512 would be cut by snprintf and compare unequal.
    char expected[512];
    std::snprintf(expected, sizeof expected, text, value);
    EXPECT_EQ(format(RuntimeFormat{text}, value), expected) << text;
}

TEST(Format, AgreesWithPrintf) {
    for (const char* text : {"%d", "%5d|", "%-5d|", "%05d", "%+d", "%.4d", "%u", "%08x", "%X",
                             "%#x", "%o", "100%% %3d"})
        for (const int value : {0, 7, -42, INT32_MIN, INT32_MAX})
            expect_like_printf(text, value);
    for (const char* text : {"%s", "%8s|", "%-8s|", "%.2s", "%-4.3s|"})
        expect_like_printf(text, "hello");
    for (const char* text : {"%.14e", "%f", "%g", "%12.3f", "%.9g"})
        for (const double value : {0.0, -1.5, 1e300, 1e-7, 123456789.125})
            expect_like_printf(text, value);
    // A negative width given through * means left-justified, so -3 pads "a" to three columns on
    // the right. The int64_t -1 must keep all 64 bits under %lx, hence sixteen f's.
    EXPECT_EQ(format("%*s|%c|%lx", -3, std::string("a"), 'b', std::int64_t{-1}),
              "a  |b|ffffffffffffffff");
}

// %d would show a 32-bit unsigned number from 2^31 up as negative; %u and %x show it as it is.
constexpr CheckedKind unsigned_word[] = {checked_kind<std::uint32_t>()};
constexpr CheckedKind narrower[] = {checked_kind<std::uint16_t>()};
constexpr CheckedKind wider[] = {checked_kind<std::uint64_t>()};
static_assert(!format_matches("%d", unsigned_word) && !format_matches("%5i", unsigned_word));
static_assert(format_matches("%u", unsigned_word) && format_matches("%08x", unsigned_word));
// As the width for *, a 32-bit unsigned argument is accepted, although %d refuses the same kind as
// a value.
static_assert(format_matches("%*s", std::array{unsigned_word[0], CheckedKind::text}));
// Every 16-bit unsigned value fits in an int, so %d cannot show one as negative.
static_assert(format_matches("%d", narrower) && format_matches("%ld", wider));

TEST(LeadingInteger, ReadsASignedPrefixAndHoldsItToThirtyTwoBits) {
    // Blanks and one sign may come before the digits, and reading stops at the first other
    // character; no digits give 0. Out-of-range values stick at the nearest limit instead of
    // wrapping: 4294967367 is 2^32 + 71. The lowest value is written as a subtraction because
    // 2147483648 is no int literal.
    const std::array<std::pair<const char*, std::int32_t>, 9> cases{{
        {"", 0},
        {"x12", 0},
        {"  71abc", 71},
        {"-5", -5},
        {"+2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"4294967367", 2147483647}, // not 71
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999999", -2147483647 - 1},
    }};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(kavrin::leading_integer(text), value) << text;
}

// The value of a number as command files write it, at and past the edge of 32 bits in each base.
TEST(Numeral, HasAValueOnlyWhenItFitsInThirtyTwoBits) {
    // The base comes from a 0x or 0 prefix, or from an h or q suffix. The limit is on the value,
    // not the digit count, so leading zeros do no harm. In octal, 040000000000 is 4 * 8^10 = 2^32,
    // the first value that no longer fits.
    const std::array<std::pair<const char*, std::optional<std::uint32_t>>, 12> cases{{
        {"4294967295", 4294967295U},
        {"4294967296", std::nullopt},
        {"99999999999", std::nullopt}, // not 0x4876e7ff
        {"0xFFFFFFFF", 4294967295U},
        {"0x100000000", std::nullopt},
        {"0x0000000000FFFFFFFF", 4294967295U},
        {"0FFFFFFFFh", 4294967295U},
        {"100000000h", std::nullopt},
        {"037777777777", 4294967295U},
        {"040000000000", std::nullopt},
        {"37777777777q", 4294967295U},
        {"40000000000q", std::nullopt},
    }};
    for (const auto& [text, value] : cases) {
        const Numeral numeral = leading_numeral(text);
        // The length covers the whole number even when it has no value, so a caller can still step
        // past one that is too large.
        EXPECT_EQ(numeral.length(), std::string_view(text).size()) << text;
        EXPECT_EQ(numeral.value(), value) << text;
    }
}

TEST(PathNames, SplitAndJoin) {
    // Only a slash ends the directory, so a colon or backslash stays in the base, and only the
    // last dot starts the extension.
    const char* const cases[][4] = {
        {"/src/prog.c", "/src/", "prog", "c"},
        {"dir.d/name", "dir.d/", "name", ""},
        {".c", "", "", "c"},
        {"x.tar.gz", "", "x.tar", "gz"},
        {"c:a\\b.x", "", "c:a\\b", "x"},
    };
    for (const auto& [path, directory, base, extension] : cases) {
        const PathParts parts = split_path(path);
        EXPECT_EQ(parts.directory, directory);
        EXPECT_EQ(parts.base, base);
        EXPECT_EQ(parts.extension, extension);
        EXPECT_EQ(make_path(directory, base, extension), path);
    }
    // Joining supplies a missing slash and does not double a dot that the extension already has.
    EXPECT_EQ(make_path("tmp", "x", ".if"), "tmp/x.if");
    EXPECT_EQ(add_extension("../prog", "if"), "../prog.if");
    // A final dot counts as an extension, though an empty one, so nothing is added; the dots of
    // "../" above do not count.
    EXPECT_EQ(add_extension("x.", ".c"), "x.");
    EXPECT_EQ(replace_extension("m.c.if", ".asm"), "m.c.asm");
}

TEST(PathNames, DevicesAndPipesKeepTheirNames) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // This name refers to the pipe only while its descriptor is open, so both ends are closed
    // after the check.
    const std::string pipe_name = "/dev/fd/" + std::to_string(ends[0]);
    EXPECT_EQ(add_default_extension(pipe_name, "obj"), pipe_name);
    EXPECT_EQ(add_default_extension("/dev/null", ".lib"), "/dev/null");
    ::close(ends[0]);
    ::close(ends[1]);
    // What is no device gets the extension: a directory, a missing file, a name that holds a NUL.
    EXPECT_EQ(add_default_extension("/tmp", "obj"), "/tmp.obj");
    // What the name refers to decides, not its /dev/ prefix.
    EXPECT_EQ(add_default_extension("/dev/no such device", "obj"), "/dev/no such device.obj");
    // The lengths keep the embedded NUL: nine characters and the NUL make 10, and ".c" makes 12.
    // Cut at the NUL, the name would pass for the null device.
    EXPECT_EQ(add_default_extension(std::string("/dev/null\0", 10), "c"),
              std::string("/dev/null\0.c", 12));
}

TEST(EnvironmentDirectories, SplitAtSemicolonsWhenThereAreAnyAndElseAtBlanks) {
    using List = std::vector<std::string>;
    // One semicolon anywhere turns blanks into parts of names; they are then trimmed only at the
    // ends of an entry. Empty entries vanish, so " a ; b c ;;" gives just "a" and "b c".
    const std::pair<const char*, List> cases[] = {
        {"sp dir;foo", {"sp dir", "foo"}},
        {"a;sp dir", {"a", "sp dir"}},
        {" a ; b c ;;", {"a", "b c"}},
        {"a b\tc", {"a", "b", "c"}},
        {"  ", {}},
        {"", {}},
    };
    for (const auto& [value, directories] : cases) {
        ::setenv("KAVRIN_TEST_DIRS", value, 1);
        // The variable changes with each row, so a list remembered from an earlier call would fail
        // here.
        EXPECT_EQ(environment_directories("KAVRIN_TEST_DIRS"), directories) << value;
    }
    ::unsetenv("KAVRIN_TEST_DIRS");
    EXPECT_EQ(environment_directories("KAVRIN_TEST_DIRS"), List{});
}

TEST(Arena, DestroysItsObjectsAndServesAnySizeAfterReset) {
    const auto token = std::make_shared<int>();
    Arena arena;
    // Each stored pointer adds one to the use count. It falls back to 1 only if reset runs all
    // 10,000 destructors; merely reclaiming the memory would leave it high.
    for (int i = 0; i < 10'000; ++i)
        arena.make<std::shared_ptr<int>>(token);
    arena.reset();
    EXPECT_EQ(token.use_count(), 1);

    const std::string large(100'000, 'x');
    EXPECT_EQ(arena.copy(large), large);
}

} // namespace
} // namespace kavrin
