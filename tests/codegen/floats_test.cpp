#include "codegen/data/floats.h"

#include <gtest/gtest.h>

namespace kavrin::codegen {
namespace {

TEST(Floats, EachValueHasOneText) {
    constexpr std::pair<std::string_view, std::string_view> cases[] = {
        {"1.23450000000000e+02", "1.2345e2"},
        {"0.00125", "1.25e-3"},
        {"5.", "5.0"},
        {"+120", "1.2e2"},
        {".5E1", "5.0"},
        {"00100.00100e-2", "1.00001"},
        {"-0.000e7", "-0.0"},
        {"1e99999999999999999999", "1.0e1000000000"},
    };
    for (const auto& [text, canonical] : cases)
        EXPECT_EQ(float_canonical_text(text), canonical) << text;
}

// The short format has 11 bits of fraction and exponents from -7 to 7. A negative power of two has
// the mantissa -2, so its range is shifted by one.
TEST(Floats, ShortFormatHoldsOnlyWhatItHoldsExactly) {
    for (const char* text : {"0.0", "-0.0", "1.0", "-1.5", "2.55e2", "7.8125e-3", "1.00048828125",
                             "1.0009765625", "-2.56e2", "-1.5625e-2", "1.00000001"})
        EXPECT_TRUE(fits_short_float(text)) << text;
    for (const char* text :
         {"1.0e-1", "2.56e2", "3.90625e-3", "-7.8125e-3", "1.000244140625", "1.0000002",
          "-1.00000001", "1.0e70", "1.0e-60", "1.0e-999", "1.0e999"})
        EXPECT_FALSE(fits_short_float(text)) << text;
}

} // namespace
} // namespace kavrin::codegen
