/*
 * Checks that arithmetic on Checked numbers throws a FloatError at the faulty operation, and that
 * Guarded reports the fault of a routine written for any number type. Underflow and negative zero
 * have to pass as ordinary results. The processor's exception flags are state shared by all of
 * this, so the Guarded tests clear them first.
 */
#include <gtest/gtest.h>

#include <limits>

#include "numeric/checked.h"

namespace {

constexpr Extended kMax = std::numeric_limits<Extended>::max();

struct OperationCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    Checked (*operation)();
    const char* message;
};

TEST(Checked, EveryFaultyOperationRaisesItsOwnMessage)
{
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
            ADD_FAILURE() << c.name << " did not fault";
        } catch (const FloatError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(Checked, UnderflowAndNegativeZeroAreNoFaults)
{
    const Extended tiny = std::numeric_limits<Extended>::denorm_min();
    // The smallest subnormal divided by 4 rounds to 0.
    EXPECT_EQ((Checked(tiny) / 4).value(), 0);
    EXPECT_EQ(sqrt(Checked(-0.0L)).value(), 0);
    EXPECT_EQ(atan2(Checked(0), Checked(1)).value(), 0);
}

TEST(Guarded, FirstFaultyOperationDecidesTheMessage)
{
    // An overflow followed by a division by zero reports the overflow, although
    // both flags are raised by the time the routine returns.
    ClearFloatFlags();
    auto routine = [](auto number) {
        using T = decltype(number);
        // volatile keeps the compiler from working out the division beforehand, which would raise
        // no flag at run time.
        volatile Extended zero = 0;
        // Computed before the return statement, so the overflow comes before the division by zero.
        const T big = T(kMax) * 4;
        return ValueOf(T(1) / T(zero) + big);
    };
    try {
        Guarded(routine);
        FAIL() << "no fault reported";
    } catch (const FloatError& e) {
        EXPECT_EQ(e.fault(), FloatFault::Overflow);
    }
}

TEST(Guarded, AFlagRaisedOutsideTheRoutineIsNoFault)
{
    ClearFloatFlags();
    volatile Extended zero = 0;
    volatile Extended spurious = 1 / zero;  // raised by code outside any routine
    (void)spurious;
    // The division-by-zero flag is still up on entry and must not be blamed on 3 / 2; afterwards
    // no fault flag may be left.
    const Extended result = Guarded([](auto number) { return ValueOf(decltype(number)(3) / 2); });
    EXPECT_EQ(result, 1.5L);
    EXPECT_FALSE(FaultFlagRaised());
}

}  // namespace
