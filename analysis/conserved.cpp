/*
 * Sums the conserved quantities of the bodies and measures how far they have moved from their
 * starting values. BaselineOf has to run first, on the starting state, because samples and running
 * maxima are both measured against its result. SampleConserved turns one state into errors at
 * once; NoteLargestErrors only raises the maxima, which LargestErrorsOf scales later. Both ways
 * end in ErrorsOf, so they share one scaling.
 */
#include "analysis/conserved.h"

#include <cmath>

#include "numeric/quiet_flags.h"
#include "sim/kernel.h"

namespace {

Extended Length(Extended x, Extended y, Extended z) { return std::sqrt(((x * x) + (y * y)) + (z * z)); }

// The sums, and the sizes of the energy's terms when `energyScale` is given.
TConserved Compute(const TBodyState& s, Extended* energyScale = nullptr)
{
    TConserved c;
    Extended kinetic = 0, potential = 0, potentialSize = 0;
    for (int i = 1; i <= s.BodyCount; ++i) {
        const Extended m = s.Mass[i];
        kinetic = ((m * (((s.VX[i] * s.VX[i]) + (s.VY[i] * s.VY[i])) + (s.VZ[i] * s.VZ[i]))) / 2) + kinetic;
        c.PX = (m * s.VX[i]) + c.PX;
        c.PY = (m * s.VY[i]) + c.PY;
        c.PZ = (m * s.VZ[i]) + c.PZ;
        c.LX = (m * ((s.Y[i] * s.VZ[i]) - (s.Z[i] * s.VY[i]))) + c.LX;
        c.LY = (m * ((s.Z[i] * s.VX[i]) - (s.X[i] * s.VZ[i]))) + c.LY;
        c.LZ = (m * ((s.X[i] * s.VY[i]) - (s.Y[i] * s.VX[i]))) + c.LZ;
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            const Extended r = Length(s.X[j] - s.X[i], s.Y[j] - s.Y[i], s.Z[j] - s.Z[i]);
            // Inside rs the denominator is negative and so is the term; at r = rs it divides by
            // zero. potentialSize adds magnitudes, so terms of opposite sign cannot cancel there.
            const Extended term = (m * s.Mass[j]) / (r - PairRadius<Extended>(s, i, j));
            potential = term + potential;
            potentialSize = std::fabs(term) + potentialSize;
        }
    }
    // With kinetic 0.5 and one pair term of 2, E is -1.5 and the scale 2.5.
    c.E = kinetic - potential;
    if (energyScale) *energyScale = kinetic + potentialSize;
    return c;
}

}  // namespace

TConservedBaseline BaselineOf(const TBodyState& s)
{
    TQuietFlags quiet;
    TConservedBaseline b;
    b.At0 = Compute(s, &b.EnergyScale);
    for (int i = 1; i <= s.BodyCount; ++i) {
        // The speed is taken body by body, so opposite motions do not cancel: two unit masses at
        // velocities 1 and -1 have P = 0 but a momentum scale of 2.
        const Extended mv = s.Mass[i] * Length(s.VX[i], s.VY[i], s.VZ[i]);
        b.MomentumScale = mv + b.MomentumScale;
        b.AngularMomentumScale = (mv * Length(s.X[i], s.Y[i], s.Z[i])) + b.AngularMomentumScale;
    }
    return b;
}

Extended ErrorScale(Extended atStart, Extended termsScale)
{
    // For a start of -0.5 with terms of size 1 the result is 0.5; for a start of -0.02 it is 0.1,
    // the floor set by the terms.
    return std::fmax(std::fabs(atStart), termsScale * ScaleFraction);
}

namespace {

Extended SquaredLength(Extended x, Extended y, Extended z) { return ((x * x) + (y * y)) + (z * z); }

// With nothing to measure against (nothing moving at the start), the change
// itself.
Extended Relative(Extended change, Extended scale) { return scale == 0 ? change : change / scale; }

TConservedErrors ErrorsOf(Extended dE, Extended dP2, Extended dL2, const TConservedBaseline& base)
{
    const TConserved& at0 = base.At0;
    TConservedErrors e;
    // dP2 and dL2 come in squared and are rooted here, while dE is a plain change: signed from
    // SampleConserved, an absolute value from LargestErrorsOf.
    e.dE = Relative(dE, ErrorScale(at0.E, base.EnergyScale));
    e.dP = std::sqrt(dP2) / base.MomentumScale;
    e.dL = Relative(std::sqrt(dL2), ErrorScale(Length(at0.LX, at0.LY, at0.LZ), base.AngularMomentumScale));
    return e;
}

}  // namespace

TConservedSample SampleConserved(const TBodyState& state, const TConservedBaseline& base)
{
    TQuietFlags quiet;
    const TConserved now = Compute(state);
    const TConserved& at0 = base.At0;
    return {now, ErrorsOf(now.E - at0.E, SquaredLength(now.PX - at0.PX, now.PY - at0.PY, now.PZ - at0.PZ),
                          SquaredLength(now.LX - at0.LX, now.LY - at0.LY, now.LZ - at0.LZ), base)};
}

void NoteLargestErrors(TLargestErrors& largest, const TBodyState& state, const TConservedBaseline& base)
{
    TQuietFlags quiet;
    const TConserved now = Compute(state);
    const TConserved& at0 = base.At0;
    auto note = [](Extended& most, Extended v) {
        if (v > most) most = v;  // false for a change that cannot be formed
    };
    // Each maximum is kept apart from the others, so the three may come from different passes.
    note(largest.E, std::fabs(now.E - at0.E));
    note(largest.P2, SquaredLength(now.PX - at0.PX, now.PY - at0.PY, now.PZ - at0.PZ));
    note(largest.L2, SquaredLength(now.LX - at0.LX, now.LY - at0.LY, now.LZ - at0.LZ));
}

TConservedErrors LargestErrorsOf(const TLargestErrors& largest, const TConservedBaseline& base)
{
    TQuietFlags quiet;
    return ErrorsOf(largest.E, largest.P2, largest.L2, base);
}
