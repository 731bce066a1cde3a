// The first plunge of a run, watched on its own where the events are not
// followed: each pair's r^2 in double precision against its plunge radius,
// a few operations a pass, judged as the events judge it.
#pragma once

#include <array>
#include <optional>

#include "analysis/events.h"

struct TPlungedPair {
    int I, J;
};

class TPlungeWatch {
public:
    // The bounds of the run's pairs, and which are inside already.
    void Begin(const TBodyState& state);
    // A pair that came within its plunge radius since the last look.
    std::optional<TPlungedPair> AfterPass(const TBodyState& state);

private:
    std::array<std::array<double, MaxBodies + 1>, MaxBodies + 1> plungeR2_{};
    std::array<std::array<bool, MaxBodies + 1>, MaxBodies + 1> inside_{};
};
