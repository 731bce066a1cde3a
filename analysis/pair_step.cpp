/*
 * Rebuilds a pair's motion inside the step just taken. KeepStepStart has to run before the pass
 * moves the bodies; afterwards RelativeWithin joins those saved positions and velocities with the
 * acceleration and jerk still held in the state. LeastDistanceIn searches that path for the
 * closest point, and the double copies from KeepQuickBodies serve the cheap tests of each pass.
 */
#include "analysis/pair_step.h"

#include <cmath>
#include <cstring>

#include "sim/step.h"

void KeepStepStart(TStepStart& start, const TBodyState& s, Extended simTime)
{
    // Byte copies of exactly the body entries.
    for (int k = 1; k <= s.BodyCount; ++k) {
        std::memcpy(&start.X[k], &s.X[k], sizeof(Extended));
        std::memcpy(&start.Y[k], &s.Y[k], sizeof(Extended));
        std::memcpy(&start.Z[k], &s.Z[k], sizeof(Extended));
        std::memcpy(&start.VX[k], &s.VX[k], sizeof(Extended));
        std::memcpy(&start.VY[k], &s.VY[k], sizeof(Extended));
        std::memcpy(&start.VZ[k], &s.VZ[k], sizeof(Extended));
    }
    // The time must belong to the same state as the copies, since LeastDistanceIn adds its offset
    // to it.
    start.T = simTime;
}

void KeepQuickBodies(TQuickBodies& quick, const TBodyState& s)
{
    for (int k = 1; k <= s.BodyCount; ++k) {
        quick.X[k] = static_cast<double>(s.X[k]), quick.Y[k] = static_cast<double>(s.Y[k]);
        quick.Z[k] = static_cast<double>(s.Z[k]), quick.VX[k] = static_cast<double>(s.VX[k]);
        quick.VY[k] = static_cast<double>(s.VY[k]), quick.VZ[k] = static_cast<double>(s.VZ[k]);
    }
}

TRelative RelativeNow(const TBodyState& s, int i, int j)
{
    return {s.X[j] - s.X[i], s.Y[j] - s.Y[i], s.Z[j] - s.Z[i], s.VX[j] - s.VX[i], s.VY[j] - s.VY[i], s.VZ[j] - s.VZ[i]};
}

TRelative RelativeWithin(const TStepStart& b, const TBodyState& s, int i, int j, Extended tau)
{
    auto x = [&](const TBodyArray& X, const TBodyArray& V, const TBodyArray& A, const TBodyArray& J) {
        // Each body is advanced on its own and only then subtracted. Advancing the difference
        // would round differently and lose the exact match with the state after the pass.
        return AdvancePosition<Extended>(X[j], V[j], A[j], J[j], tau) -
               AdvancePosition<Extended>(X[i], V[i], A[i], J[i], tau);
    };
    auto v = [&](const TBodyArray& V, const TBodyArray& A, const TBodyArray& J) {
        return AdvanceVelocity<Extended>(V[j], A[j], J[j], tau) - AdvanceVelocity<Extended>(V[i], A[i], J[i], tau);
    };
    return {x(b.X, b.VX, s.AX, s.JX), x(b.Y, b.VY, s.AY, s.JY), x(b.Z, b.VZ, s.AZ, s.JZ),
            v(b.VX, s.AX, s.JX),      v(b.VY, s.AY, s.JY),      v(b.VZ, s.AZ, s.JZ)};
}

Extended AngleBetween(const TRelative& a, const TRelative& b)
{
    const Extended cx = (a.Y * b.Z) - (a.Z * b.Y), cy = (a.Z * b.X) - (a.X * b.Z), cz = (a.X * b.Y) - (a.Y * b.X);
    const Extended dot = ((a.X * b.X) + (a.Y * b.Y)) + (a.Z * b.Z);
    // Using atan2 on the cross product's length and the dot product needs no normalising and gives
    // 0 to pi. For (1,0,0) and (0,2,0) it takes 2 and 0, hence pi / 2.
    return std::atan2(std::sqrt(((cx * cx) + (cy * cy)) + (cz * cz)), dot);
}

TLeastDistance LeastDistanceIn(const TStepStart& start, const TBodyState& s, int i, int j, Extended dt)
{
    // Bisection on the fraction of the step, so that a negative step works
    // alike.
    Extended lo = 0, hi = 1;
    for (int n = 0; n < 200; ++n) {
        const Extended mid = lo + ((hi - lo) / 2);
        // Stops once no Extended value lies strictly between the ends; the 200 rounds are only a
        // cap.
        if (!(mid > lo && mid < hi)) break;
        (RadialRate(RelativeWithin(start, s, i, j, dt * mid)) < 0 ? lo : hi) = mid;
    }
    // The upper end is the side where the rate was not found negative, so the result is at the
    // minimum or just past it. If every midpoint was still closing in, it stays close to the end
    // of the step.
    const Extended tau = dt * hi;
    return {RelativeWithin(start, s, i, j, tau), start.T + tau};
}
