// The step-size rule and the third-order Taylor update.
#pragma once

#include "sim/body_view.h"

// The running minimum starts far beyond double precision's range.
constexpr Extended StartingMinRatio = 1e500L;

// dt = min over the bodies of |a_k| / |j_k|, from the accelerations and
// jerks the state holds, divided by StepDivisor, which the set-up made the
// step parameter x 10000. A strictly smaller ratio replaces the minimum.
template <class T>
T ChooseStepIn(TBodies<T> s, T StepDivisor)
{
    using std::sqrt;
    T MinRatio = StartingMinRatio;
    for (int k = 1; k <= s.BodyCount; ++k) {
        const T ax = s.AX[k], ay = s.AY[k], az = s.AZ[k];
        const T jx = s.JX[k], jy = s.JY[k], jz = s.JZ[k];
        // |a_k|^2 / |j_k|^2
        const T q = (((ax * ax) + (ay * ay)) + (az * az)) / (((jx * jx) + (jy * jy)) + (jz * jz));
        const T ratio = sqrt(q);
        if (ratio < MinRatio) MinRatio = ratio;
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
// step, then the velocities. Always inline: it runs for every body in every
// pass, and a call would pass the view's columns one by one.
template <class T>
[[gnu::always_inline]] inline TMotionOf<T> AdvanceBodyIn(TBodies<T> s, int k, T dt)
{
    return {
        AdvancePosition<T>(s.X[k], s.VX[k], s.AX[k], s.JX[k], dt),
        AdvancePosition<T>(s.Y[k], s.VY[k], s.AY[k], s.JY[k], dt),
        AdvancePosition<T>(s.Z[k], s.VZ[k], s.AZ[k], s.JZ[k], dt),
        AdvanceVelocity<T>(s.VX[k], s.AX[k], s.JX[k], dt),
        AdvanceVelocity<T>(s.VY[k], s.AY[k], s.JY[k], dt),
        AdvanceVelocity<T>(s.VZ[k], s.AZ[k], s.JZ[k], dt),
    };
}

// The same rules with their faults reported as FloatError. Inline: they run
// for every body in every pass.
inline Extended ChooseStep(const TBodyState& state, Extended StepDivisor)
{
    return Guarded([](auto bodies, auto divisor) { return ChooseStepIn(bodies, divisor); }, state, StepDivisor);
}

inline void AdvanceBody(TBodyState& state, int k, Extended Dt)
{
    // Computed from the old state and stored only once the step is known to
    // be sound, so that a replay starts from the same values.
    const TBodyState& old = state;  // read only: the routine sees it through TBodies
    const TBodyMotion motion =
        Guarded([](auto bodies, int body, auto dt) { return AdvanceBodyIn(bodies, body, dt); }, old, k, Dt);
    SetMotion(state, k, motion);
}
