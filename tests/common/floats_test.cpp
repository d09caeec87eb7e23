/*
 * Checks conversions among text, host doubles, IEEE singles, the target's 32-bit singles and its
 * 16-bit immediates. Tables pin rounding and range edges bit by bit, and a random sweep compares
 * the results with the host's strtof. A FloatResult pairs bits with a range flag, so comparing
 * whole results checks both.
 */
#include "common/host/format.h"
#include "common/target/floats.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>

namespace kavrin::target {
namespace {

using enum FloatRange;

TEST(Floats, TextBecomesASingle) {
    // From the top: an 8-bit two's complement exponent, a sign, a 23-bit fraction; a negative
    // mantissa is -2 plus the fraction. So 10 = 1.25 * 2^3 is 0x03200000, and -1.0 = -2 * 2^-1 is
    // 0xFF800000.
    const std::pair<std::string, FloatResult> cases[] = {
        {"1.0", {0x00000000}},
        {"10", {0x03200000}},
        {"0.5", {0xFF000000}},
        {"-1.0", {0xFF800000}},
        {"-1.5", {0x00C00000}},
        {"1.0e+8", {0x1A3EBC20}},
        {"-0.0e999", {single_zero}},
        {"1.000000059604644775390625", {0x00000001}}, // 1 + 2^-24: a half goes up
        {"1.000000059604644775390624" + std::string(300, '9'), {0x00000000}},
        {"1.99999999", {0x01000000}},
        {"3.4028236e38", {0x7F7FFFFF}},
        {"3.4028237e38", {0x7F7FFFFF, overflow}},
        {"-1e99999999999999999999", {0x7F800000, overflow}},
        {"5.8774718e-39", {0x81000000}},
        {"1.0e-39", {single_zero, underflow}},
        {"0." + std::string(500, '0') + "1e501", {0x00000000}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(single_from_text(text), expected) << text;
    // These bits are infinity in IEEE form, but -2^128, the most negative value, as a target
    // single.
    EXPECT_EQ(ieee_from_text("1e39"), (FloatResult{0x7F800000, overflow}));
    EXPECT_EQ(single_from_double(-HUGE_VAL), (FloatResult{0x7F800000, overflow}));
}

// The host differs only at exact halves, which twelve digits with a final 1 never are.
TEST(Floats, AgreesWithTheHost) {
    std::mt19937 random(1);
    for (int i = 0; i < 20000; ++i) {
        // Exponents run from -37 to 37, which keeps every value inside the normal range of both
        // formats.
        const std::string text =
            format("%s%u.%09u01e%d", i % 2 ? "-" : "", random() % 9 + 1, random() % 1000000000,
                   static_cast<int>(random() % 75) - 37);
        const float host = std::strtof(text.c_str(), nullptr);
        const FloatResult single = single_from_text(text);
        ASSERT_EQ(single_to_double(single.bits), host) << text;
        ASSERT_EQ(single_from_double(host), single) << text;
        // Negation is more than a flipped sign bit: 1.0 is 0x00000000, -1.0 is 0xFF800000.
        ASSERT_EQ(single_to_double(negate_single(single.bits).bits), -host) << text;
        ASSERT_EQ(ieee_from_text(text).bits, std::bit_cast<std::uint32_t>(host)) << text;
        ASSERT_EQ(single_to_ieee(single.bits), ieee_from_text(text)) << text;
    }
}

TEST(Floats, SinglesBecomeImmediates) {
    // Four exponent bits, a sign and 11 fraction bits: 100.0 = 1.5625 * 2^6 is 0x6480. Rounding
    // 255.99 up would leave the range, so it stays at 0x77FF without a flag.
    const struct {
        const char* text;
        FloatResult immediate;
        bool exact;
    } cases[] = {
        {"0.0", {short_zero}, true},
        {"1.5", {0x0400}, true},
        {"-1.5", {0x0C00}, true},
        {"100.0", {0x6480}, true},
        {"255.0", {0x77F0}, true},
        {"-256.0", {0x7800}, true},
        {"0.0078125", {0x9000}, true},
        {"1.000244140625", {0x0001}, false},
        {"1.9999", {0x1000}, false},
        {"-1.0001", {0xF800}, false},
        {"255.99", {0x77FF}, false},
        {"256.0", {0x77FF, overflow}, false},
        {"-0.0078125", {short_zero, underflow}, false},
        {"1e-60", {short_zero}, false},
    };
    for (const auto& row : cases) {
        // Only the bits are passed on, so 1e-60, already zero as a single, raises no underflow
        // here; fits_short_float sees the text and still reports it inexact.
        EXPECT_EQ(to_short_float(single_from_text(row.text).bits), row.immediate) << row.text;
        EXPECT_EQ(fits_short_float(row.text), row.exact) << row.text;
    }
}

} // namespace
} // namespace kavrin::target
