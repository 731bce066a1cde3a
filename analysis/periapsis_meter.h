// The advance of a pair's periapsis, measured: the angle its relative
// position sweeps from one least distance to the next, less 2 pi.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/pair_step.h"

struct TMeasuredAdvance {
    std::int64_t N;  // radial periods completed so far
    Extended T;      // the least distance that completed this one
    Extended Angle;  // radians
    Extended Period;
};

class TPeriapsisMeter {
public:
    void Begin(const TRelative& now);

    // After a pass, with the pair (i, j) of the state as `quick`: `passage`
    // is where the pair passed its least distance within the step, if it
    // did, at time `t`.
    std::optional<TMeasuredAdvance> AfterPass(const TBodyState& state, int i, int j, const TQuickRelative& quick,
                                              const TRelative* passage, Extended t);

private:
    friend struct TAnalysisSectionAccess;  // analysis_section.cpp: the fields a snapshot keeps

    void MoveReference(const TRelative& now);

    // The swept angle is summed from a reference position that moves on
    // whenever the pair has turned a quarter or more from it, so that a pass
    // costs one dot product and angles stay below a half turn.
    TRelative reference_{};
    double quickX_ = 0, quickY_ = 0, quickZ_ = 0;  // the reference in double, for the test of every pass
    Extended referenceAngle_ = 0;                  // of the reference, from the last least distance
    bool passed_ = false;
    Extended lastT_ = 0;
    std::int64_t periods_ = 0;
};
