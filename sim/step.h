// The step-size rule and the third-order Taylor update.
#pragma once

#include "sim/body_state.h"
#include "numeric/checked.h"

// The running minimum starts far beyond double precision's range.
constexpr Extended StartingMinRatio = 1e500L;

// min over the bodies of |a_k| / |j_k|, from the accelerations and jerks the
// state holds, divided by StepDivisor. A strictly smaller ratio replaces the
// minimum.
template <class T>
T ChooseStepIn(const TBodyState& s, Extended StepDivisor)
{
    using std::sqrt;
    T MinRatio = StartingMinRatio;
    for (int k = 1; k <= s.BodyCount; ++k) {
        const T ax = s.AX[k], ay = s.AY[k], az = s.AZ[k];
        const T jx = s.JX[k], jy = s.JY[k], jz = s.JZ[k];
        const T q = (((ax * ax) + (ay * ay)) + (az * az)) / (((jx * jx) + (jy * jy)) + (jz * jz));
        if (sqrt(q) < MinRatio) MinRatio = sqrt(q);
    }
    return MinRatio / StepDivisor;
}

// x + v dt + a dt^2 / 2 + j dt^3 / 6, in this order.
template <class T>
T AdvancePosition(T x, T v, T a, T j, T dt)
{
    return ((v * dt + x) + ((a * dt) * dt) / 2) + (((j * dt) * dt) * dt) / 6;
}

// v + a dt + j dt^2 / 2; no term beyond the jerk.
template <class T>
T AdvanceVelocity(T v, T a, T j, T dt)
{
    return (a * dt + v) + ((j * dt) * dt) / 2;
}

// Body k one step on: all three positions with the velocity from before the
// step, then the velocities.
template <class T>
TBodyMotion AdvanceBodyIn(const TBodyState& s, int k, Extended Dt)
{
    const T dt = Dt;
    return {
        ValueOf(AdvancePosition<T>(s.X[k], s.VX[k], s.AX[k], s.JX[k], dt)),
        ValueOf(AdvancePosition<T>(s.Y[k], s.VY[k], s.AY[k], s.JY[k], dt)),
        ValueOf(AdvancePosition<T>(s.Z[k], s.VZ[k], s.AZ[k], s.JZ[k], dt)),
        ValueOf(AdvanceVelocity<T>(s.VX[k], s.AX[k], s.JX[k], dt)),
        ValueOf(AdvanceVelocity<T>(s.VY[k], s.AY[k], s.JY[k], dt)),
        ValueOf(AdvanceVelocity<T>(s.VZ[k], s.AZ[k], s.JZ[k], dt)),
    };
}

// The same rules with their faults reported as FloatError. Inline: they run
// for every body in every pass.
inline Extended ChooseStep(const TBodyState& state, Extended StepDivisor)
{
    return Guarded([&](auto number) { return ChooseStepIn<decltype(number)>(state, StepDivisor); });
}

inline void AdvanceBody(TBodyState& state, int k, Extended Dt)
{
    // Computed from the old state and stored only once the step is known to
    // be sound, so that a replay starts from the same values.
    SetMotion(state, k, Guarded([&](auto number) { return AdvanceBodyIn<decltype(number)>(state, k, Dt); }));
}
