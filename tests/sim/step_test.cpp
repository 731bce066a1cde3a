/*
 * Checks one time step: the Taylor formulas for position and velocity, their use on a whole body,
 * and the choice of step length. AdvanceBody and ChooseStep read the accelerations and jerks
 * stored in the state, so a test either sets these by hand or runs ComputeAccelJerk first.
 */
#include <gtest/gtest.h>

#include "sim/kernel.h"
#include "sim/step.h"
#include "tests/support/fixtures.h"

namespace {

TEST(AdvancePosition, ThirdOrderTaylorStep)
{
    // With dt = 0.5 the position is 0.5 + 2 * 0.25 / 2 + 6 * 0.125 / 6 = 0.875 and the velocity 1
    // + 1 + 6 * 0.25 / 2 = 2.75. Each term is exact in binary, so equality is fair.
    EXPECT_EQ(AdvancePosition<Extended>(0, 1, 2, 6, 0.5L), 0.875L);
    EXPECT_EQ(AdvanceVelocity<Extended>(1, 2, 6, 0.5L), 2.75L);
    EXPECT_EQ(AdvancePosition<Extended>(0.3L, 1, 2, 6, 0), 0.3L);
    EXPECT_EQ(AdvanceVelocity<Extended>(0.3L, 1, 2, 0), 0.3L);
}

TEST(AdvanceBody, PositionsUseTheVelocityFromBeforeTheStep)
{
    TBodyState s = MakeState({{0, 0, 0, 1, 1, 1, 1}});
    s.AX[1] = s.AY[1] = s.AZ[1] = 2;
    s.JX[1] = s.JY[1] = s.JZ[1] = 6;
    // Had the velocity been advanced first, the position would come out as 2.75 * 0.5 + 0.375 =
    // 1.75.
    AdvanceBody(s, 1, 0.5L);
    for (const TBodyArray* x : {&s.X, &s.Y, &s.Z}) EXPECT_EQ((*x)[1], 0.875L);
    for (const TBodyArray* v : {&s.VX, &s.VY, &s.VZ}) EXPECT_EQ((*v)[1], 2.75L);
}

TEST(AdvanceBody, OverflowLeavesTheBodyUnmoved)
{
    TBodyState s = MakeState({{0, 0, 0, 1e4000L, 0, 0, 1}});
    // 1e4000 * 1e1000 is beyond the largest Extended, about 1.19e4932. The fault must come before
    // anything is stored, or the body would be left half advanced.
    EXPECT_EQ(FaultOf([&] { AdvanceBody(s, 1, 1e1000L); }), "Floating point overflow");
    EXPECT_EQ(s.X[1], 0);
    EXPECT_EQ(s.VX[1], 1e4000L);
}

TEST(ChooseStep, SmallestRatioOverTheStepDivisor)
{
    // Two unit masses half a unit from the origin, circling: both ratios about 1.
    TBodyState s = MakeState({{-0.5L, 0, 0, 0, -0.5L, 0, 1}, {0.5L, 0, 0, 0, 0.5L, 0, 1}});
    ComputeAccelJerk(s);
    EXPECT_NEAR(static_cast<double>(ChooseStep(s, 10000)), 0.0001, 1e-11);

    // A body with zero acceleration and non-zero jerk makes the step 0.
    TBodyState line = MakeState({{-1, 0, 0, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}});
    ComputeAccelJerk(line);
    // The outer bodies' pulls on the middle one cancel, but the first one's motion gives it a
    // jerk, so its ratio is 0.
    EXPECT_EQ(ChooseStep(line, 10000), 0);

    // Without bodies the starting minimum, far beyond double range, remains.
    TBodyState none;
    EXPECT_EQ(ChooseStep(none, 10000), 1e500L / 10000);
    // A negative divisor is not refused; its sign passes to the step.
    EXPECT_EQ(ChooseStep(none, -10000), -(1e500L / 10000));
}

TEST(ChooseStep, Faults)
{
    struct Case {
        const char* name;
        TBodyState state;
        Extended StepDivisor;
        const char* message;
    };
    // Acceleration over jerk gives the first two faults, the division by the step parameter the
    // others. In the last, a ratio near 1 over 1e-4940 is about 1e4940, too large for Extended.
    const Case cases[] = {
        {"all at rest: zero jerk", MakeState({{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}}), 10000,
         "Floating point division by zero"},
        {"one body: 0/0", MakeState({{0, 0, 0, 0, 0, 0, 1}}), 10000, "Invalid floating point operation"},
        {"step parameter 0", MakeState({{-0.5L, 0, 0, 0, -0.5L, 0, 1}, {0.5L, 0, 0, 0, 0.5L, 0, 1}}), 0,
         "Floating point division by zero"},
        {"step parameter 0 and ratio 0",
         MakeState({{-1, 0, 0, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}}), 0,
         "Invalid floating point operation"},
        {"overflowing step", MakeState({{-0.5L, 0, 0, 0, -0.5L, 0, 1}, {0.5L, 0, 0, 0, 0.5L, 0, 1}}), 1e-4940L,
         "Floating point overflow"},
    };
    for (const Case& c : cases) {
        TBodyState s = c.state;
        // Kept outside FaultOf, so that a fault of the kernel cannot pass for one of ChooseStep.
        ComputeAccelJerk(s);
        EXPECT_EQ(FaultOf([&] { ChooseStep(s, c.StepDivisor); }), c.message) << c.name;
    }
}

}  // namespace
