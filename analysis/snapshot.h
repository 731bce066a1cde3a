// What the analysis shows of a run at one moment: its conserved quantities
// against the set-up and the physics of every pair.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/conserved.h"
#include "analysis/megno.h"
#include "analysis/pair_physics.h"

struct TAnalysisSnapshot {
    std::int64_t Pass = 0;
    Extended T = 0;
    TConservedSample Conserved;
    std::vector<TPairPhysics> Pairs;
    // The chaos indicators, where the run follows them.
    std::optional<TMegnoValues> Megno;
};

// Leaves no fault flag behind.
TAnalysisSnapshot SnapshotOf(std::int64_t pass, Extended t, const TBodyState& state,
                             const TConservedBaseline& baseline);
