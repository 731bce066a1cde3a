// Accelerations and jerks under the pseudo-Newtonian attraction.
#pragma once

#include "sim/body_state.h"
#include "numeric/checked.h"

// The constant that stands where c^2 stands in the Schwarzschild radius.
constexpr Extended LightSpeedSquared = 101505625;  // 10075^2

// The pseudo-Newtonian radius of the pair (i, j), the same for both orders:
// from the heavier mass (equal masses take j), or +0 in a Newtonian run.
template <class T>
T PairRadius(const TBodyState& s, int i, int j)
{
    if (s.Newtonian) return T(0);
    const int h = s.Mass[i] > s.Mass[j] ? i : j;
    return (T(s.NegMass[h]) * -2) / LightSpeedSquared;
}

// For every body i, the acceleration Mass[j] / (r - rs)^2 towards each other
// body j and its exact time derivative, summed in ascending j. rs is built
// from the heavier mass of the pair, so pair forces are equal and opposite.
// Overwrites AX..JZ of bodies 1..BodyCount, reads nothing else it writes.
template <class T>
void ComputeAccelJerkIn(TBodyState& s)
{
    using std::sqrt;
    for (int i = 1; i <= s.BodyCount; ++i) {
        T AX = 0, AY = 0, AZ = 0, JX = 0, JY = 0, JZ = 0;
        for (int j = 1; j <= s.BodyCount; ++j) {
            if (j == i) continue;
            const T dx = T(s.X[i]) - s.X[j], dy = T(s.Y[i]) - s.Y[j], dz = T(s.Z[i]) - s.Z[j];
            const T r = sqrt(((dx * dx) + (dy * dy)) + (dz * dz));
            const T rs = PairRadius<T>(s, i, j);
            const T cj = T(s.NegMass[j]) / r / r / (r - rs) / (r - rs) / (r - rs);
            const T ca = (T(s.NegMass[j]) / r) / ((r - rs) * (r - rs));

            AX = dx * ca + AX;
            AY = dy * ca + AY;
            AZ = dz * ca + AZ;

            const T rdot = (((T(s.X[j]) - s.X[i]) * (T(s.VX[j]) - s.VX[i]) +
                             (T(s.Y[j]) - s.Y[i]) * (T(s.VY[j]) - s.VY[i])) +
                            (T(s.Z[j]) - s.Z[i]) * (T(s.VZ[j]) - s.VZ[i])) /
                           r;

            JX = ((((T(s.VX[i]) - s.VX[j]) * r) * (r - rs)) - ((dx * (r * 3 - rs)) * rdot)) * cj + JX;
            JY = ((((T(s.VY[i]) - s.VY[j]) * r) * (r - rs)) - ((dy * (r * 3 - rs)) * rdot)) * cj + JY;
            JZ = ((((T(s.VZ[i]) - s.VZ[j]) * r) * (r - rs)) - ((dz * (r * 3 - rs)) * rdot)) * cj + JZ;
        }
        s.AX[i] = ValueOf(AX);
        s.AY[i] = ValueOf(AY);
        s.AZ[i] = ValueOf(AZ);
        s.JX[i] = ValueOf(JX);
        s.JY[i] = ValueOf(JY);
        s.JZ[i] = ValueOf(JZ);
    }
}

// The kernel with its faults reported: throws FloatError for the first
// faulty operation (coincident bodies, r = rs, overflow).
void ComputeAccelJerk(TBodyState& state);
