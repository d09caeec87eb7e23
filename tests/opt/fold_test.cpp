/*
 * Checks that numerals of equal value are normalized to the same text, whatever zeros, point or
 * exponent they were written with.
 */
#include "opt/simplify/fold.h"

#include <gtest/gtest.h>

namespace kavrin::opt {
namespace {

// The form is a sign, one digit, a point, further digits without needless zeros, and an exponent
// unless it is zero. Zero loses its minus sign.
TEST(Fold, EveryNumeralHasOneSpelling) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"3.00000000000000e+00", "+3.0"},
        {"-2.50000000000000e-01", "-2.5e-1"},
        {"1234.5", "+1.2345e3"},
        {"0.005", "+5.0e-3"},
        {"00100.010", "+1.0001e2"},
        {"1.", "+1.0"},
        {".5", "+5.0e-1"},
        {"1E5", "+1.0e5"},
        {"250e-2", "+2.5"},
        {"-0.0", "+0.0"},
        {"0e7", "+0.0"},
    };
    for (const auto& [numeral, canonical] : cases)
        EXPECT_EQ(normalize_fcon_text(numeral), canonical) << numeral;
}

} // namespace
} // namespace kavrin::opt
