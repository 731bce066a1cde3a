// The periapsis meter's own error, from runs of the same set-up beside the
// run.
#pragma once

#include "analysis/run_analysis.h"
#include "numeric/quiet_flags.h"

// The meter's error falls as the square of the step, and doubling the step
// parameter halves every step: with the advance a_K measured at step
// parameter K and a_2K at 2K in the same radial period of the same pair,
// the error of a_K is (4/3) (a_K - a_2K), and (4 a_2K - a_K) / 3 is the
// advance extrapolated to a step of 0. This holds wherever the two runs
// follow one orbit (a pair of two bodies or of many, in any field); their
// n-th periods must end within a tenth of a period of each other, else the
// runs have parted (a chaotic set-up) and both are absent. Radians.
struct TMeterError {
    Extended Error = Absent, Extrapolated = Absent;
};
TMeterError TwoStepError(const TMeasuredAdvance& atStep, const TMeasuredAdvance& atDoubleStep);

// The same set-up with the Newtonian switch has no advance of its own, so
// what its meter reads stands for the meter's error only where the switch
// hardly changes the orbit: a run of two bodies (a third body advances the
// periapsis of a Newtonian pair too) whose rs is at most 1e-4 of the
// orbit's semi-latus rectum a (1 - e^2), judged from the far-field advance
// 2 pi rs / (a (1 - e^2)) of the period. Mercury's rs is 5e-8 of it; at a
// periapsis of 10 rs the twin's reading is half the error.
constexpr Extended TwinLimit = 1e-4L;
bool TwinHolds(int bodyCount, const TRadialPeriod& period);
