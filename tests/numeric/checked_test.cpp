/*
 * Checks which results the checked number type turns into a FloatError and which it lets through.
 * Tables of cases feed the arithmetic and the truncation tests: a faulty case must throw with the
 * expected message or fault, a harmless one must return its value. Truncation is also run on plain
 * Extended, where the sticky floating point flags take the place of the exception, so they are
 * cleared before each use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "numeric/checked.h"
#include "numeric/x87.h"

namespace {

constexpr Extended kMax = std::numeric_limits<Extended>::max();

struct OperationCase {
    const char* name;
    Checked (*operation)();
    const char* message;
};

TEST(Checked, EveryFaultyOperationRaisesItsOwnMessage)
{
    // 0/0 counts as invalid, while a nonzero number over a zero of either sign is a division by
    // zero.
    const OperationCase cases[] = {
        {"0/0", [] { return Checked(0) / Checked(0); }, "Invalid floating point operation"},
        {"1/0", [] { return Checked(1) / Checked(0); }, "Floating point division by zero"},
        {"-1/-0", [] { return Checked(-1) / Checked(-0.0L); }, "Floating point division by zero"},
        {"sqrt(-1)", [] { return sqrt(Checked(-1)); }, "Invalid floating point operation"},
        {"max*2", [] { return Checked(kMax) * 2; }, "Floating point overflow"},
        {"max+max", [] { return Checked(kMax) + kMax; }, "Floating point overflow"},
        {"-max-max", [] { return Checked(-kMax) - kMax; }, "Floating point overflow"},
        {"max/0.5", [] { return Checked(kMax) / 0.5L; }, "Floating point overflow"},
    };
    for (const auto& c : cases) {
        try {
            c.operation();
            // Reached only when nothing was thrown; ADD_FAILURE lets the remaining cases run.
            ADD_FAILURE() << c.name << " did not fault";
        } catch (const FloatError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(Checked, UnderflowAndNegativeZeroAreNoFaults)
{
    // A quarter of the smallest denormal rounds to 0.
    const Extended tiny = std::numeric_limits<Extended>::denorm_min();
    EXPECT_EQ((Checked(tiny) / 4).value(), 0);
    EXPECT_EQ(sqrt(Checked(-0.0L)).value(), 0);
    EXPECT_EQ(atan2(Checked(0), Checked(1)).value(), 0);
}

TEST(Checked, TruncationFailsOutsideTheSigned64BitRange)
{
    struct Case {
        Extended x;
        std::int64_t truncated;  // when in range
        bool inRange;
    };
    // The 64-bit significand of Extended holds 2^63 - 1 and 2^63 + 1 exactly, so the cases sit
    // right at the limits.
    constexpr Extended TwoPow63 = 9223372036854775808.0L;
    const Case cases[] = {
        {-2.7L, -2, true},
        {2.7L, 2, true},
        {TwoPow63 - 1, 9223372036854775807, true},
        {-TwoPow63, INT64_MIN, true},
        {TwoPow63, 0, false},
        {-(TwoPow63 + 1), 0, false},
        {kMax, 0, false},
    };
    for (const Case& c : cases) {
        // Plain: the x87 instruction raises the invalid-operation flag.
        ClearFloatFlags();
        const std::int64_t plain = TruncateToInt64(c.x);
        EXPECT_EQ(FaultFlagRaised(), !c.inRange) << static_cast<double>(c.x);
        if (c.inRange) {
            EXPECT_EQ(plain, c.truncated);
        }
        ClearFloatFlags();
        // Checked: the same range, as an error.
        try {
            // Out of range, the throw comes before the comparison, so the placeholder 0 is not
            // compared.
            EXPECT_EQ(TruncateToInt64(Checked(c.x)), c.truncated);
            EXPECT_TRUE(c.inRange) << static_cast<double>(c.x);
        } catch (const FloatError& e) {
            EXPECT_FALSE(c.inRange) << static_cast<double>(c.x);
            EXPECT_EQ(e.fault(), FloatFault::Invalid);
        }
    }
}

}  // namespace
