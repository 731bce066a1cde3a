// Accelerations and jerks under the Paczyński–Wiita attraction.
#pragma once

#include "sim/body_view.h"

// The constant that stands where c^2 stands in the Schwarzschild radius.
constexpr Extended LightSpeedSquared = 101505625;  // 10075^2

// The pseudo-Newtonian radius of the pair (i, j), the same for both orders:
// rs = 2 m_h / c^2 from the heavier mass m_h (equal masses take j).
// `Bodies` is the state itself or a guarded routine's view of it.
template <class T, class Bodies>
T PseudoNewtonianRadius(const Bodies& s, int i, int j)
{
    const int h = s.Mass[i] > s.Mass[j] ? i : j;
    return (T(s.NegMass[h]) * -2) / LightSpeedSquared;
}

// The radius the run's force uses: +0 in a Newtonian run.
template <class T, class Bodies>
T PairRadius(const Bodies& s, int i, int j)
{
    return s.Newtonian ? T(0) : PseudoNewtonianRadius<T>(s, i, j);
}

// For every body i, the Paczyński–Wiita acceleration towards each other
// body j, m_j / (r - rs)^2 with rs = 2 max(m_i, m_j) / c^2, and its exact
// time derivative, summed in ascending j. rs is built from the heavier mass
// of the pair, so pair forces are equal and opposite. Overwrites AX..JZ of
// bodies 1..BodyCount, reads nothing else it writes. A Newtonian run (rs =
// +0) is a kernel of its own, so that the pass pays no test per pair.
template <bool Newtonian, class T>
void ComputeAccelJerkIn(TWritableBodies<T> s)
{
    using std::sqrt;
    for (int i = 1; i <= s.BodyCount; ++i) {
        // The sums build up in the stored values themselves: as locals they
        // outnumber the x87 registers and go through the stack anyway, at
        // the cost of extra 80-bit loads and stores.
        s.AX[i] = T(0), s.AY[i] = T(0), s.AZ[i] = T(0);
        s.JX[i] = T(0), s.JY[i] = T(0), s.JZ[i] = T(0);
        for (int j = 1; j <= s.BodyCount; ++j) {
            if (j == i) continue;
            // d = x_i - x_j, r = |d|
            const T dx = s.X[i] - s.X[j], dy = s.Y[i] - s.Y[j], dz = s.Z[i] - s.Z[j];
            const T r = sqrt(((dx * dx) + (dy * dy)) + (dz * dz));
            const T rs = Newtonian ? T(0) : PseudoNewtonianRadius<T>(s, i, j);
            // cj = -m_j / (r^2 (r - rs)^3), ca = -m_j / (r (r - rs)^2)
            const T cj = s.NegMass[j] / r / r / (r - rs) / (r - rs) / (r - rs);
            const T ca = (s.NegMass[j] / r) / ((r - rs) * (r - rs));

            // a_i += -m_j d / (r (r - rs)^2)
            s.AX[i] = dx * ca + s.AX[i];
            s.AY[i] = dy * ca + s.AY[i];
            s.AZ[i] = dz * ca + s.AZ[i];

            // dr/dt = (x_j - x_i) . (v_j - v_i) / r
            const T rdot = (((s.X[j] - s.X[i]) * (s.VX[j] - s.VX[i]) + (s.Y[j] - s.Y[i]) * (s.VY[j] - s.VY[i])) +
                            (s.Z[j] - s.Z[i]) * (s.VZ[j] - s.VZ[i])) /
                           r;

            // j_i += -m_j ((v_i - v_j) r (r - rs) - d (3 r - rs) dr/dt) / (r^2 (r - rs)^3)
            s.JX[i] = ((((s.VX[i] - s.VX[j]) * r) * (r - rs)) - ((dx * (r * 3 - rs)) * rdot)) * cj + s.JX[i];
            s.JY[i] = ((((s.VY[i] - s.VY[j]) * r) * (r - rs)) - ((dy * (r * 3 - rs)) * rdot)) * cj + s.JY[i];
            s.JZ[i] = ((((s.VZ[i] - s.VZ[j]) * r) * (r - rs)) - ((dz * (r * 3 - rs)) * rdot)) * cj + s.JZ[i];
        }
    }
}

// The same accelerations and jerks to the last bit, at less cost: each pair
// (i, j), i < j, evaluated once for both of its bodies. What (j, i) would
// compute is, operation by operation, the negative or a copy of what (i, j)
// computes, since a - b is exactly -(b - a) under rounding to nearest and
// products and quotients of negated factors round alike:
//   x_j - x_i = -dx        r, rs, r - rs, (r - rs)^2, 3 r - rs: the same
//   dr/dt: the same (each product has both of its factors negated)
//   the jerk's bracket: its negative
// Only the quotients that start from the other body's mass, ca and cj, are
// its own. Each body's sums still take the other bodies in ascending order
// (body j hears i < j in earlier rounds of the outer loop, then j < k in its
// own). It raises a fault flag exactly when ComputeAccelJerkIn does, since
// its operations are those of ComputeAccelJerkIn less copies of the same
// values; which operation faulted first is left to ComputeAccelJerkIn's
// replay on Checked, which keeps the order of the formulas above.
template <bool Newtonian>
void ComputeAccelJerkByPairs(TWritableBodies<Extended> s)
{
    using std::sqrt;
    for (int i = 1; i <= s.BodyCount; ++i) {
        s.AX[i] = 0, s.AY[i] = 0, s.AZ[i] = 0;
        s.JX[i] = 0, s.JY[i] = 0, s.JZ[i] = 0;
    }
    for (int i = 1; i <= s.BodyCount; ++i) {
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            const Extended dx = s.X[i] - s.X[j], dy = s.Y[i] - s.Y[j], dz = s.Z[i] - s.Z[j];
            const Extended dvx = s.VX[i] - s.VX[j], dvy = s.VY[i] - s.VY[j], dvz = s.VZ[i] - s.VZ[j];
            const Extended r = sqrt(((dx * dx) + (dy * dy)) + (dz * dz));
            const Extended rs = Newtonian ? Extended(0) : PseudoNewtonianRadius<Extended>(s, i, j);
            const Extended gap = r - rs;  // r - rs, where the force diverges
            const Extended rdot = (((dx * dvx) + (dy * dvy)) + (dz * dvz)) / r;
            const Extended threeRMinusRs = (r * 3) - rs;
            // The jerk's bracket of (i, j); (j, i)'s is its negative.
            const Extended bx = ((dvx * r) * gap) - ((dx * threeRMinusRs) * rdot);
            const Extended by = ((dvy * r) * gap) - ((dy * threeRMinusRs) * rdot);
            const Extended bz = ((dvz * r) * gap) - ((dz * threeRMinusRs) * rdot);
            const Extended gapSquared = gap * gap;

            const Extended caI = (s.NegMass[j] / r) / gapSquared;
            const Extended cjI = s.NegMass[j] / r / r / gap / gap / gap;
            s.AX[i] = dx * caI + s.AX[i];
            s.AY[i] = dy * caI + s.AY[i];
            s.AZ[i] = dz * caI + s.AZ[i];
            s.JX[i] = bx * cjI + s.JX[i];
            s.JY[i] = by * cjI + s.JY[i];
            s.JZ[i] = bz * cjI + s.JZ[i];

            const Extended caJ = (s.NegMass[i] / r) / gapSquared;
            const Extended cjJ = s.NegMass[i] / r / r / gap / gap / gap;
            s.AX[j] = (-dx) * caJ + s.AX[j];
            s.AY[j] = (-dy) * caJ + s.AY[j];
            s.AZ[j] = (-dz) * caJ + s.AZ[j];
            s.JX[j] = (-bx) * cjJ + s.JX[j];
            s.JY[j] = (-by) * cjJ + s.JY[j];
            s.JZ[j] = (-bz) * cjJ + s.JZ[j];
        }
    }
}

// The kernel with its faults reported: throws FloatError for the first
// faulty operation (coincident bodies, r = rs, overflow).
void ComputeAccelJerk(TBodyState& state);

// The kernel at full speed with no flag read, for a caller whose own flag
// read covers it and who can run ComputeAccelJerk again from the same
// state when a flag is raised.
void ComputeAccelJerkUnchecked(TBodyState& state);
