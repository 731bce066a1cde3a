/*
 * Checks how extended-precision numbers become text: at most fifteen significant digits, no
 * trailing zeros, an exponent only for very large or small values, and the decimal separator given
 * by the caller.
 */
#include <gtest/gtest.h>

#include <limits>

#include "display/number_text.h"

namespace {

struct TextCase {
    Extended value;
    const char* text;
};

TEST(NumberText, GeneralFormatWithFifteenDigits)
{
    // The rows straddle both switches to an exponent: 0.0001 stays plain but 0.00001 becomes 1E-5,
    // and fifteen whole digits stay plain but 1e15 does not. Negative zero loses its sign.
    const TextCase cases[] = {
        {0, "0"},
        {-0.0L, "0"},
        {100, "100"},
        {-2.5L, "-2.5"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {0.0001L, "0.0001"},
        {0.00001L, "1E-5"},
        {0.0000123L, "1.23E-5"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {999999999999999.5L, "1E15"},  // the carry raises the exponent
        {0.9999999999999999L, "1"},
        {0.000999999999999999999L, "0.001"},
        {1e500L, "1E500"},
        {-1.5e-4000L, "-1.5E-4000"},
        {std::numeric_limits<Extended>::max(), "1.18973149535723E4932"},
        {180, "180"},
        {1e-3L, "0.001"},
        {123.456L, "123.456"},
    };
    // The cast serves only the failure message; values such as 1e500 lie outside double's range.
    for (const TextCase& c : cases) EXPECT_EQ(NumberText(c.value, "."), c.text) << static_cast<double>(c.value);
}

TEST(NumberText, RoundsTwiceThroughEighteenDigits)
{
    // 18 digits give 0.123456789012345500, whose 16th digit then rounds up;
    // rounding straight to 15 digits would keep ...345.
    EXPECT_EQ(NumberText(0.1234567890123454999L, "."), "0.123456789012346");
}

TEST(NumberText, WritesTheGivenSeparator)
{
    EXPECT_EQ(NumberText(0.5L, ","), "0,5");
    EXPECT_EQ(NumberText(-1.25e20L, ","), "-1,25E20");
    EXPECT_EQ(NumberText(3, ","), "3");
}

}  // namespace
