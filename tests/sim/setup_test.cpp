/*
 * Checks the two steps that prepare a run: PlaceInputs copies the inputs into a state and refuses
 * too many bodies, then SetUpRun multiplies the step divisor by 10000, fills NegMass and subtracts
 * the centre-of-mass velocity. The order matters, because SetUpRun works on the masses and
 * velocities already in the state.
 */
#include <gtest/gtest.h>

#include "sim/setup.h"
#include "tests/support/fixtures.h"

namespace {

TEST(SetUpRun, RemovesTheCentreOfMassVelocity)
{
    TBodyState s = MakeState({{0, 0, 0, 0, 1, 0, 1}, {1, 2, 3, 0, -1, 0, 3}});
    // MakeState has filled NegMass already, so it is cleared to show that SetUpRun writes it.
    s.NegMass = {};
    Extended StepDivisor = 0.5L;
    // The centre of mass moves at (1 * 1 + 3 * -1) / 4 = -0.5 in y, so 1 becomes 1.5 and -1
    // becomes -0.5.
    SetUpRun(s, StepDivisor);

    EXPECT_EQ(StepDivisor, 5000);
    EXPECT_EQ(s.VY[1], 1.5L);
    EXPECT_EQ(s.VY[2], -0.5L);
    EXPECT_EQ(s.NegMass[1], -1);
    EXPECT_EQ(s.NegMass[2], -3);
    EXPECT_EQ(s.X[2], 1);  // positions stay
    EXPECT_EQ(s.Z[2], 3);
}

TEST(SetUpRun, TotalMomentumVanishes)
{
    TBodyState s = MakeState(
        {{0.2L, 0, 0, 0.3L, -0.5L, 0.1L, 1}, {-0.2L, 0, 0, 0.01L, 0.5L, 0, 0.7L}, {2, 0, 0, -1, 1, 7, 0.000005L}});
    Extended StepDivisor = 1;
    SetUpRun(s, StepDivisor);
    for (const TBodyArray* v : {&s.VX, &s.VY, &s.VZ}) {
        Extended momentum = 0;
        for (int k = 1; k <= 3; ++k) momentum += (*v)[k] * s.Mass[k];
        EXPECT_NEAR(static_cast<double>(momentum), 0.0, 1e-18);
    }
}

TEST(SetUpRun, OneBodyComesToRest)
{
    TBodyState s = MakeState({{1, 1, 1, 0.1L, 0.2L, 0.3L, 3}});
    Extended StepDivisor = 1;
    SetUpRun(s, StepDivisor);
    // Multiplying by the mass and dividing by it again can round, so the rest velocity is only
    // near zero.
    EXPECT_NEAR(static_cast<double>(s.VX[1]), 0, 1e-19);
    EXPECT_NEAR(static_cast<double>(s.VY[1]), 0, 1e-19);
    EXPECT_NEAR(static_cast<double>(s.VZ[1]), 0, 1e-19);
}

TEST(SetUpRun, NoBodiesOnlyScalesTheStep)
{
    for (std::int32_t count : {0, -1, INT32_MIN}) {
        TBodyState s;
        s.BodyCount = count;
        // A mass in slot 1 would show up in NegMass if a count of zero or below still reached a
        // body. The zero total mass must not be divided by either.
        s.Mass[1] = 1;
        Extended StepDivisor = 1;
        SetUpRun(s, StepDivisor);
        EXPECT_EQ(StepDivisor, 10000);
        EXPECT_EQ(s.NegMass[1], 0);
    }
}

TEST(SetUpRun, MassesSummingToZeroFail)
{
    struct Case {
        BodySpec a, b;
        const char* message;
    };
    // The total mass is zero in each case, so the x momentum decides the fault: 1 - 2 = -1 over
    // zero is a division by zero, 0 over zero is invalid. The last case has y momentum -5, yet
    // still reports invalid, because x is divided first.
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0}, "Invalid floating point operation"},
        {{0, 0, 0, 1, 0, 0, 1}, {1, 0, 0, 2, 0, 0, -1}, "Floating point division by zero"},
        {{0, 0, 0, 1, 0, 0, 1}, {1, 0, 0, 1, 5, 0, -1}, "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        TBodyState s = MakeState({c.a, c.b});
        Extended StepDivisor = 1;
        EXPECT_EQ(FaultOf([&] { SetUpRun(s, StepDivisor); }), c.message);
        EXPECT_EQ(StepDivisor, 10000);  // already scaled
        EXPECT_EQ(s.NegMass[2], -c.b.mass);
    }
}

TEST(PlaceInputs, FillsAllFourBodiesAndRefusesMoreThanTen)
{
    TRunInputs in;
    // One more than the four bodies filled below, so slot 5 keeps its zeros.
    in.BodyCount = 5;
    in.StepParameter = 2;
    for (int b = 1; b <= 4; ++b) in.Body[b] = {Extended(b), 0, 0, 0, 1, 0, Extended(b)};
    TBodyState s;
    Extended StepDivisor = 0;
    PlaceInputs(in, s, StepDivisor);
    EXPECT_EQ(s.BodyCount, 5);
    // Still the plain parameter; the factor 10000 comes with SetUpRun.
    EXPECT_EQ(StepDivisor, 2);
    EXPECT_EQ(s.X[4], 4);
    EXPECT_EQ(s.Mass[4], 4);
    EXPECT_EQ(s.X[5], 0);

    // Body 5 is massless at the origin: after the set-up it moves with minus
    // the centre-of-mass velocity of bodies 1 to 4.
    SetUpRun(s, StepDivisor);
    EXPECT_EQ(s.VY[5], -1);
    EXPECT_EQ(s.VY[1], 0);

    for (std::int32_t count : {11, 1000, INT32_MAX}) {
        in.BodyCount = count;
        TBodyState fresh;
        try {
            PlaceInputs(in, fresh, StepDivisor);
            // Reached only when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << count << " bodies accepted";
        } catch (const BodyCountError& e) {
            EXPECT_EQ(std::string(e.what()), "A run can take at most 10 bodies, not " + std::to_string(count));
        }
        // The refusal comes before the count is stored, so the state stays empty.
        EXPECT_EQ(fresh.BodyCount, 0);
    }
}

}  // namespace
