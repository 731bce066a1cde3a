#include "analysis/precession.h"

#include <cmath>

#include "numeric/quiet_flags.h"
#include "sim/kernel.h"

TAdvance PredictedAdvance(Extended rs, Extended eps, Extended ell, Extended rp, Extended ra)
{
    TQuietFlags quiet;
    if (!(rp > 0 && ra > rp && eps < 0 && IsFormed(ra))) return {Absent, Absent};
    // g r^2 (r - rs) is the cubic 2 eps (r - rp) (r - ra) (r - r3) whose
    // third root lies inside rp (0 when rs = 0). With
    // r = (ra + rp) / 2 - (ra - rp) / 2 cos(theta) the square-root
    // singularities at both ends cancel:
    // dr / sqrt(g) = r sqrt(r - rs) / sqrt(-2 eps (r - r3)) dtheta,
    // smooth and even in theta, so the trapezoid rule converges fast.
    const Extended minusTwoEps = eps * -2;
    const Extended r3 = ((ell * ell) * rs) / ((minusTwoEps * rp) * ra);
    const Extended middle = (ra + rp) / 2, half = (ra - rp) / 2;
    auto sums = [&](int steps, Extended& angle, Extended& period) {
        angle = 0, period = 0;
        for (int k = 0; k <= steps; ++k) {
            const Extended theta = (Pi * k) / steps;
            const Extended r = middle - (half * std::cos(theta));
            const Extended dt = std::sqrt(r - rs) / std::sqrt(minusTwoEps * (r - r3));
            const Extended weight = (k == 0 || k == steps) ? 0.5L : 1;
            period = ((weight * r) * dt) + period;
            angle = (weight * ((ell * dt) / r)) + angle;
        }
        angle = ((angle * Pi) / steps) * 2;
        period = ((period * Pi) / steps) * 2;
    };
    Extended angle = 0, period = 0, previous = 0, unused = 0;
    sums(16, previous, unused);
    for (int steps = 32; steps <= (1 << 20); steps *= 2) {
        sums(steps, angle, period);
        if (std::fabs(angle - previous) <= (angle * 1e-18L)) break;
        previous = angle;
    }
    return {angle - (Pi * 2), period};
}

Extended FarFieldAdvance(Extended rs, Extended a, Extended e)
{
    TQuietFlags quiet;
    return ((Pi * 2) * rs) / (a * ((1 - e) * (1 + e)));
}

Extended FirstOrderAdvance(Extended mu, Extended a, Extended e, bool newtonian)
{
    if (newtonian) return 0;
    TQuietFlags quiet;
    return (((Pi * 6) * mu) / LightSpeedSquared) / (a * ((1 - e) * (1 + e)));
}
