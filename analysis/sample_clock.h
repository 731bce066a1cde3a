// When a time series takes its next sample: at even steps of simulated time,
// so that its rows do not depend on how fast the run goes or how often the
// screen is painted.
#pragma once

#include "analysis/snapshot.h"

class TSampleClock {
public:
    // Samples per Kepler period of the fastest bound pair.
    static constexpr int SamplesPerPeriod = 100;
    // Without a bound pair: samples per step of the first pass.
    static constexpr int StepsPerSample = 100;

    // At the snapshot a run's series starts with: the spacing holds for the
    // whole run.
    void Begin(const TAnalysisSnapshot& first);
    // At the sample after a gap: the next is due a step later.
    void Restart(Extended simTime) { next_ = simTime + spacing_; }
    // After a pass that took `dt` and ended at `simTime`: whether the series
    // takes a sample of this state; the next one is due a whole step later.
    bool Due(Extended simTime, Extended dt);

    Extended Spacing() const { return spacing_; }

private:
    Extended spacing_ = 0;  // 0 until known
    Extended next_ = 0;
};
