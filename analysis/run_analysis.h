// The analysis that follows a run pass by pass: events and the periapsis
// meter. It reads the state after each pass and never ends the run; it
// leaves no fault flag behind.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/conserved.h"
#include "analysis/escapes.h"
#include "analysis/events.h"
#include "analysis/pair_physics.h"
#include "analysis/periapsis_meter.h"
#include "analysis/precession.h"

struct TAnalysisSwitches {
    bool Events = false;
    bool Meter = false;
    Extended EscapeRadius = 100;
};

// One completed radial period of a bound pair, measured and predicted from
// the pair's motion at its end. Angles in radians.
struct TRadialPeriod {
    int I, J;
    TMeasuredAdvance Measured;
    TAdvance Predicted;
    Extended FarField, FirstOrder;
};

class TRunAnalysis {
public:
    explicit TRunAnalysis(const TAnalysisSwitches& switches) : switches_(switches) {}

    // After the set-up (pass 0).
    void Begin(const TBodyState& state);
    // Events and the meter start afresh from a later pass, when a front end
    // has not followed every pass; the conserved quantities keep their
    // values from the set-up.
    void Resume(const TBodyState& state, Extended simTime);
    // After every pass, with the time after it and the step it took.
    void AfterPass(std::int64_t pass, const TBodyState& state, Extended simTime, Extended dt);

    const TConservedBaseline& Baseline() const { return baseline_; }
    // What the last pass brought.
    const std::vector<TEvent>& Events() const { return events_; }
    const std::vector<TRadialPeriod>& Periods() const { return periods_; }

private:
    friend struct TAnalysisSectionAccess;  // analysis_section.cpp: the fields a snapshot keeps

    struct TPairTrack {
        TPairBounds Bounds;
        TPairConditions Conditions;
        double Rate = 0;  // x . v after the last pass
        TPeriapsisMeter Meter;
    };

    void FollowPair(std::int64_t pass, const TBodyState& state, int i, int j, Extended simTime, Extended dt);
    void NoteEvents(std::int64_t pass, const TBodyState& state, int i, int j, Extended simTime,
                    const TLeastDistance* least, const TPairConditions& was);
    void NotePeriod(const TBodyState& state, int i, int j, const TMeasuredAdvance& measured);
    void NoteEscapes(std::int64_t pass, const TBodyState& state, Extended simTime);
    void NoteStall(std::int64_t pass, const TBodyState& state, Extended simTime);

    // Whether the last pass left t where it was, and t after it. A step
    // below t's rounding moves time no more: after a plunge it falls to
    // about 1e-31.
    struct TStallState {
        bool Stalled = false;
        Extended T = 0;
    };

    TAnalysisSwitches switches_;
    TConservedBaseline baseline_;
    std::array<std::array<TPairTrack, MaxBodies + 1>, MaxBodies + 1> pairs_{};  // [i][j], i < j
    TEscapeWatch escapes_;
    TStallState stall_;
    TStepStart start_;
    TQuickBodies quick_;
    std::vector<TEscapeBegun> escapeBegun_;  // kept to spare an allocation per pass
    std::vector<TEvent> events_;
    std::vector<TRadialPeriod> periods_;
};
