/*
 * Checks the orbital elements of a pair of bodies against values worked out by hand, then the
 * drift of those elements from their references, and last the faults of states that have no
 * elements. Each test builds a state, passes it to UpdatePairElements and reads the entry of the
 * lower and higher body. The TPairElements object carries the references from one call to the
 * next, so the number and order of the calls decide what the drift is measured against. The last
 * argument selects references that follow the state (0) or are held (1).
 */
#include <gtest/gtest.h>

#include "elements/pair_elements.h"
#include "tests/support/fixtures.h"

namespace {

// Body 1 at the origin at rest, body 2 at (x, 0, 0) with velocity v.
TBodyState Pair(Extended m1, Extended m2, Extended x, Extended vx, Extended vy, Extended vz)
{
    // A row holds position, velocity and mass. With body 1 at rest at the origin, x and v are also
    // the relative position and velocity.
    return MakeState({{0, 0, 0, 0, 0, 0, m1}, {x, 0, 0, vx, vy, vz, m2}});
}

struct ElementCase {
    const char* name;
    TBodyState state;
    Extended a, e, i, drift;
    Extended tolerance;
};

TEST(UpdatePairElements, OsculatingElementsAtTheFirstComputation)
{
    // With masses 1 and 1, distance 1 and speed 1, a = 1 / (2 - 1/2) = 2/3 and e = 0.5. At speed
    // 3, a = 1 / (2 - 9/2) = -0.4 and e = 3.5. Against zero references a bound orbit's two drift
    // terms are 1 each, which makes 2.
    const ElementCase cases[] = {
        {"bound, counter-clockwise", Pair(1, 1, 1, 0, 1, 0), 2.0L / 3, 0.5L, 0, 2, 1e-18L},
        {"bound, clockwise", Pair(1, 1, 1, 0, -1, 0), 2.0L / 3, 0.5L, 180, 2, 1e-15L},
        {"bound, polar", Pair(1, 1, 1, 0, 0, 1), 2.0L / 3, 0.5L, 90, 2, 1e-15L},
        {"unbound", Pair(1, 1, 1, 0, 3, 0), -0.4L, 3.5L, 0, 1, 1e-18L},
    };
    for (const ElementCase& c : cases) {
        TPairElements p;
        UpdatePairElements(p, c.state, 2, 1, 0);
        EXPECT_NEAR(static_cast<double>(p.SemiMajor[1][2]), static_cast<double>(c.a), static_cast<double>(c.tolerance))
            << c.name;
        EXPECT_NEAR(static_cast<double>(p.Eccentricity[1][2]), static_cast<double>(c.e), 1e-17) << c.name;
        EXPECT_NEAR(static_cast<double>(p.Inclination[1][2]), static_cast<double>(c.i),
                    static_cast<double>(c.tolerance))
            << c.name;
        EXPECT_EQ(p.Drift[1][2], c.drift) << c.name;  // exactly, against zero references
    }
    // The comparisons above go through double, which hides the last bits of an extended value.
    // This case repeats the first one exactly, with the bodies in the other order.
    TPairElements exact;
    UpdatePairElements(exact, Pair(1, 1, 1, 0, 1, 0), 1, 2, 0);
    EXPECT_EQ(exact.SemiMajor[1][2], 2.0L / 3);
    EXPECT_EQ(exact.Eccentricity[1][2], 0.5L);
    EXPECT_EQ(exact.Inclination[1][2], 0);
}

TEST(UpdatePairElements, EitherOrderWritesTheLowerHigherEntry)
{
    // Body 2 lies between the others in number but outside the pair, so its entry must stay zero.
    // From x = 0.5 to x = -1 the difference is -1.5.
    TBodyState s = MakeState({{0.5L, 0, 0, 0, 0.1L, 0, 1}, {0, 0, 0, 0, 0, 0, 0}, {-1, 0.3L, 0.1L, 0.2L, -0.4L, 0, 2}});
    TPairElements a, b;
    UpdatePairElements(a, s, 3, 1, 0);
    UpdatePairElements(b, s, 1, 3, 0);
    EXPECT_EQ(a.DX[1][3], -1.5L);  // from body 1 to body 3
    EXPECT_EQ(a.SemiMajor[1][3], b.SemiMajor[1][3]);
    EXPECT_EQ(a.Inclination[1][3], b.Inclination[1][3]);
    EXPECT_EQ(a.DX[3][1], 0);
    EXPECT_EQ(a.SemiMajor[1][2], 0);
}

TEST(UpdatePairElements, DriftAgainstFollowingAndHeldReferences)
{
    TBodyState s = Pair(1, 1, 1, 0, 1, 0);
    // The first update only has zero references to compare with, so it takes a second one on the
    // same state to bring the drift to 0.
    TPairElements p;
    UpdatePairElements(p, s, 1, 2, 0);
    UpdatePairElements(p, s, 1, 2, 0);
    EXPECT_EQ(p.Drift[1][2], 0);  // an unchanged state

    // Held references stay while the state moves on, and measure the change.
    UpdatePairElements(p, s, 1, 2, 1);
    const Extended aRef = p.SemiMajorRef[1][2], eRef = p.EccentricityRef[1][2];
    // The faster body moves a from 2/3 to about 0.717 and e from 0.5 to 0.395. Two updates follow,
    // because a reference that still followed the state would show no drift after the second.
    s.VY[2] = 1.1L;
    UpdatePairElements(p, s, 1, 2, 1);
    UpdatePairElements(p, s, 1, 2, 1);
    EXPECT_EQ(p.SemiMajorRef[1][2], aRef);
    EXPECT_EQ(p.EccentricityRef[1][2], eRef);
    const Extended a = p.SemiMajor[1][2], e = p.Eccentricity[1][2];
    // The sum of the squared relative changes of a and e. The order of multiplying and dividing is
    // part of the expectation, as the result is compared to the last bit.
    const Extended expected =
        ((a - aRef) / (a + aRef)) * (a - aRef) / (a + aRef) + ((e - eRef) / (e + eRef)) * (e - eRef) / (e + eRef);
    EXPECT_EQ(p.Drift[1][2], expected);
    EXPECT_GT(p.Drift[1][2], 0);

    s.VY[2] = 1;
    UpdatePairElements(p, s, 1, 2, 1);
    EXPECT_EQ(p.Drift[1][2], 0);  // back at the state the references came from
}

TEST(UpdatePairElements, Faults)
{
    struct Case {
        const char* name;
        TBodyState state;
        const char* message;
    };
    // The parabolic pair has 2/r - v²/m = 2/2 - 1/1 = 0, so a would be 1 / 0. The circular one has
    // e = 0 against a zero reference, so its drift term is 0 / 0.
    const Case cases[] = {
        {"lower body massless", Pair(0, 1, 1, 0, 1, 0), "Floating point division by zero"},
        {"higher body massless", Pair(1, 0, 1, 0, 1, 0), "Invalid floating point operation"},
        {"masses sum to zero", Pair(1, -1, 1, 0, 1, 0), "Floating point division by zero"},
        {"exactly parabolic", Pair(0.5L, 0.5L, 2, 0, 1, 0), "Floating point division by zero"},
        {"radial motion: no angular momentum", Pair(1, 1, 1, 1, 0, 0), "Invalid floating point operation"},
        {"coincident", Pair(1, 1, 0, 0, 1, 0), "Invalid floating point operation"},
        {"circular at the first computation", Pair(0.5L, 0.5L, 1, 0, 1, 0), "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        TPairElements p;
        EXPECT_EQ(FaultOf([&] { UpdatePairElements(p, c.state, 1, 2, 0); }), c.message) << c.name;
        EXPECT_EQ(p.SemiMajor[1][2], 0) << c.name << ": a failed update is never stored";
    }

    // a equal to minus its reference.
    TPairElements p;
    // With following references the stored values become the references of the next update. The
    // state gives a = 2/3, so a + aRef is 0, while the eccentricities add up to 0.75 and cannot
    // cause the fault.
    p.SemiMajor[1][2] = -2.0L / 3;
    p.Eccentricity[1][2] = 0.25L;
    EXPECT_EQ(FaultOf([&] { UpdatePairElements(p, Pair(1, 1, 1, 0, 1, 0), 1, 2, 0); }),
              "Floating point division by zero");
}

}  // namespace
