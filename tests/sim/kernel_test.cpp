/*
 * Runs the acceleration and jerk kernel on small hand-built states and holds its output against
 * closed formulas, exact values or the text of a floating point fault. MakeState numbers the
 * bodies from 1, and the kernel reads positions, velocities and masses and writes AX to JZ into
 * the same state, which the checks then read. The last test runs the pairwise and the ordered
 * kernel on equal copies and compares their raw bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sim/kernel.h"
#include "tests/support/fixtures.h"

namespace {

const Extended rs1 = 2 / LightSpeedSquared;  // the radius of a unit mass

TEST(ComputeAccelJerk, TwoBodiesAtRestPullEachOther)
{
    // Two unit masses at distance 1 on the x axis. At rest nothing changes the distance or
    // direction, so the jerk is zero, and the y and z components have no source.
    TBodyState s = MakeState({{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}});
    ComputeAccelJerk(s);
    const Extended expected = 1 / ((1 - rs1) * (1 - rs1));
    // The decimal pins the size of rs1 itself, since 1 / (1 - rs1)^2 is about 1 + 2 rs1. Without
    // the radius the result would be 1, some 4e-8 away and far outside the tolerance; the next
    // check demands the exact value.
    EXPECT_NEAR(static_cast<double>(s.AX[1]), 1.0000000394, 1e-10);
    EXPECT_EQ(s.AX[1], expected);
    EXPECT_EQ(s.AX[2], -s.AX[1]);
    for (const TBodyArray* out : {&s.AY, &s.AZ, &s.JX, &s.JY, &s.JZ}) {
        EXPECT_EQ((*out)[1], 0);
        EXPECT_EQ((*out)[2], 0);
    }
}

TEST(ComputeAccelJerk, MasslessBodyFeelsButDoesNotPull)
{
    // Velocity of the massless second body, and the acceleration and jerk expected on it.
    struct Case {
        Extended vx, vy;
        Extended ax2, jx2, jy2;
    };
    // The distance r - rs of the pair, with r = 1. Along the line a = -1 / (r - rs)^2, so moving
    // away at speed 1 gives the jerk 2 / k^3, while sideways motion only turns the pull and gives
    // -1 / k^2 in y.
    const Extended k = 1 - rs1;
    const Case cases[] = {
        {0, 1, -1 / (k * k), 0, -1 / (k * k)},     // circling: rdot = 0
        {1, 0, -1 / (k * k), 2 / (k * k * k), 0},  // moving straight away: rdot = 1
    };
    for (const Case& c : cases) {
        TBodyState s = MakeState({{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, c.vx, c.vy, 0, 0}});
        ComputeAccelJerk(s);
        EXPECT_NEAR(static_cast<double>(s.AX[2]), static_cast<double>(c.ax2), 1e-15);
        EXPECT_NEAR(static_cast<double>(s.JX[2]), static_cast<double>(c.jx2), 1e-15);
        EXPECT_NEAR(static_cast<double>(s.JY[2]), static_cast<double>(c.jy2), 1e-15);
        EXPECT_EQ(s.AY[2], 0);
        // The partner's mass is a factor of the pull, so a massless partner must leave exact zeros
        // on body 1, hence no tolerance.
        for (const TBodyArray* out : {&s.AX, &s.AY, &s.AZ, &s.JX, &s.JY, &s.JZ}) EXPECT_EQ((*out)[1], 0);
    }
    TBodyState away = MakeState({{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0, 0}});
    ComputeAccelJerk(away);
    // Checks the cube against a plain number: 2 / k^3 is about 2 (1 + 3 rs1), whereas a square in
    // its place would give about 2.0000000788.
    EXPECT_NEAR(static_cast<double>(away.JX[2]), 2.0000001182, 1e-10);
}

TEST(ComputeAccelJerk, PairForcesAreEqualAndOpposite)
{
    // Masses 1 and 3 in either order use the radius of the heavier one.
    for (bool heavierFirst : {false, true}) {
        const Extended m1 = heavierFirst ? 3 : 1, m2 = heavierFirst ? 1 : 3;
        TBodyState s =
            MakeState({{0.1L, -0.3L, 0.2L, 0.5L, 0.1L, -0.2L, m1}, {1.3L, 0.4L, -0.1L, -0.1L, 0.7L, 0.3L, m2}});
        ComputeAccelJerk(s);
        for (const TBodyArray* out : {&s.AX, &s.AY, &s.AZ, &s.JX, &s.JY, &s.JZ}) {
            // Mass times acceleration, and mass times jerk, must cancel between the two bodies.
            // The tolerance is relative to the first term, as the two sides may round differently.
            const Extended a = (*out)[1] * m1, b = (*out)[2] * m2;
            EXPECT_NEAR(static_cast<double>(a + b), 0.0, 1e-17 * static_cast<double>(a < 0 ? -a : a));
        }
        // The heavier mass fixes rs for both orders: |a| = m / (r (r - rs)^2) r.
        const Extended dx = 1.2L, dy = 0.7L, dz = -0.3L;
        const Extended r = std::sqrt(dx * dx + dy * dy + dz * dz);
        // 2 * 3 / LightSpeedSquared, the radius of mass 3 alone. Adding the radii of both masses
        // would give 8 in place of 6, a shift far above the tolerance of 1e-15.
        const Extended rs = 6 / LightSpeedSquared;
        EXPECT_NEAR(static_cast<double>(s.AX[1]), static_cast<double>(m2 * dx / (r * (r - rs) * (r - rs))), 1e-15);
    }
}

TEST(ComputeAccelJerk, NewtonianRunDropsTheRadius)
{
    // Unit masses at distance 1: exactly 1 / r^2, and the pair that would
    // touch at r = rs is no fault.
    TBodyState s = MakeState({{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0, 1}});
    s.Newtonian = true;
    EXPECT_EQ(PairRadius<Extended>(s, 1, 2), 0);
    // EXPECT_EQ takes -0 for 0, so the sign of the zero needs a check of its own.
    EXPECT_FALSE(std::signbit(PairRadius<Extended>(s, 2, 1)));
    ComputeAccelJerk(s);
    EXPECT_EQ(s.AX[1], 1);
    EXPECT_EQ(s.JX[2], 2);  // moving straight away: 2 m rdot / r^3

    // Two masses of 0.5 have the radius 2 * 0.5 / LightSpeedSquared. At this distance r - rs is 0
    // with the switch off, and the same pair is a division by zero in the fault cases below.
    const Extended rsHalf = 1 / LightSpeedSquared;
    TBodyState touching = MakeState({{0, 0, 0, 0, 0, 0, 0.5L}, {rsHalf, 0, 0, 0, 1, 0, 0.5L}});
    touching.Newtonian = true;
    EXPECT_EQ(FaultOf([&] { ComputeAccelJerk(touching); }), "");
}

TEST(ComputeAccelJerk, NoBodiesWritesNothingAndOneBodyIsZero)
{
    TBodyState none;
    none.BodyCount = 0;
    // The 7 is a marker: with no bodies the kernel must leave the slot alone, while with one body
    // it must overwrite the old value with zero although there is no pair to add.
    none.AX[1] = 7;
    ComputeAccelJerk(none);
    EXPECT_EQ(none.AX[1], 7);

    TBodyState one = MakeState({{1, 2, 3, 4, 5, 6, 1}});
    one.AX[1] = 7;
    ComputeAccelJerk(one);
    for (const TBodyArray* out : {&one.AX, &one.AY, &one.AZ, &one.JX, &one.JY, &one.JZ}) EXPECT_EQ((*out)[1], 0);
}

TEST(ComputeAccelJerk, FaultsOfCoincidentAndTouchingBodies)
{
    // A state and the message of the fault the kernel must throw for it.
    struct Case {
        const char* name;
        TBodyState state;
        const char* message;
    };
    const Extended rsHalf = 1 / LightSpeedSquared;   // radius of mass 0.5
    const Extended rsThree = 6 / LightSpeedSquared;  // radius of mass 3, the heavier of a pair in either order
    // At r = 0 or r = rs the denominator r (r - rs)^2 is zero. A non-zero mass over it is a
    // division by zero and a zero mass is 0 / 0, an invalid operation, so for coincident bodies
    // the higher one's mass decides the message. In the overflow case rs is near 2e3992, and its
    // square exceeds the range of Extended.
    const Case cases[] = {
        {"coincident, higher has mass", MakeState({{1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 1}}),
         "Floating point division by zero"},
        {"coincident, higher massless", MakeState({{1, 1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 0, 0}}),
         "Invalid floating point operation"},
        {"r equals rs", MakeState({{0, 0, 0, 0, 0, 0, 0.5L}, {rsHalf, 0, 0, 0, 1, 0, 0.5L}}),
         "Floating point division by zero"},
        {"r equals rs of the heavier second body", MakeState({{0, 0, 0, 0, 0, 0, 1}, {rsThree, 0, 0, 0, 1, 0, 3}}),
         "Floating point division by zero"},
        {"r equals rs of the heavier first body", MakeState({{0, 0, 0, 0, 0, 0, 3}, {rsThree, 0, 0, 0, 1, 0, 1}}),
         "Floating point division by zero"},
        {"overflow", MakeState({{0, 0, 0, 0, 0, 0, 1e4000L}, {1e-1000L, 0, 0, 0, 1, 0, 1e4000L}}),
         "Floating point overflow"},
        {"massless bodies 5 and 6 at the origin",
         MakeState({{1, 0, 0, 0, 0, 0, 1}, {-1, 0, 0, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}}),
         "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        // The cases are const and the kernel writes into its state, so each run takes a copy.
        TBodyState s = c.state;
        EXPECT_EQ(FaultOf([&] { ComputeAccelJerk(s); }), c.message) << c.name;
    }
}

}  // namespace

// The pass's kernel, pair by pair, against each ordered pair's formulas as
// written: the same bits in every output, for states where a shortcut would
// show (equal masses, a -0 mass, a massless body, ten bodies, the Newtonian
// switch).
TEST(ComputeAccelJerkByPairs, EqualsEachOrderedPairsFormulasBitForBit)
{
    struct Case {
        const char* Name;
        std::vector<BodySpec> Bodies;
    };
    // Multiplying k by 7 or by 3 modulo 10 reorders 0 to 9 without repeats, which scatters the
    // bodies while keeping them apart. Every third one has mass 1, so equal and unequal masses
    // both meet.
    std::vector<BodySpec> ten;
    for (int k = 0; k < 10; ++k)
        ten.push_back({0.37L * k - 1.1L, 0.61L * ((k * 7) % 10) - 2.3L, 0.05L * k, 0.3L - 0.07L * k,
                       0.11L * ((k * 3) % 10) - 0.5L, -0.02L * k, k % 3 == 0 ? Extended(1) : 0.001L * (k + 1)});
    const Case cases[] = {
        {"default_three", {{0.2L, 0, 0, 0, -0.5L, 0, 1}, {-0.2L, 0, 0, 0, 0.5L, 0, 1}, {2, 0, 0, 0, 1, 0, 0.000005L}}},
        {"unequal_in_space",
         {{0.1L, -0.3L, 0.2L, 0.5L, 0.1L, -0.2L, 3},
          {1.3L, 0.4L, -0.1L, -0.1L, 0.7L, 0.3L, 1},
          {-0.7L, 2.1L, 0.9L, 0, 0, 0.4L, 0}}},
        {"minus_zero_mass", {{0, 0, 0, 0, 0, 0, -0.0L}, {1, 0.5L, 0, 0, 1, 0, 0}, {-1, 0.25L, 0.5L, 0.2L, 0, 0, 2e7L}}},
        {"ten_bodies", ten},
    };
    for (const Case& c : cases)
        for (bool newtonian : {false, true}) {
            TBodyState byPairs = MakeState(c.Bodies);
            byPairs.Newtonian = newtonian;
            // Copied before either kernel runs, so both start from identical input and neither
            // sees the other's output.
            TBodyState ordered = byPairs;
            // The switch is a template argument, so the run-time flag has to choose between two
            // instantiations.
            if (newtonian) {
                ComputeAccelJerkByPairs<true>(TWritableBodies<Extended>(byPairs));
                ComputeAccelJerkIn<true>(TWritableBodies<Extended>(ordered));
            } else {
                ComputeAccelJerkByPairs<false>(TWritableBodies<Extended>(byPairs));
                ComputeAccelJerkIn<false>(TWritableBodies<Extended>(ordered));
            }
            // Ten bytes hold the value of an x87 extended number; the rest of its storage is
            // padding with no defined content. Comparing bytes also tells -0 from 0, which ==
            // would not.
            for (const TBodyArray TBodyState::*out :
                 {&TBodyState::AX, &TBodyState::AY, &TBodyState::AZ, &TBodyState::JX, &TBodyState::JY, &TBodyState::JZ})
                for (int k = 1; k <= byPairs.BodyCount; ++k)
                    EXPECT_EQ(std::memcmp(&(byPairs.*out)[k], &(ordered.*out)[k], 10), 0)
                        << c.Name << (newtonian ? " newtonian" : "") << " body " << k;
        }
}
