/*
 * Decides after which passes a time series takes a sample, on a grid of simulated time. Begin
 * takes the spacing from the bound pair with the shortest period, or leaves it 0 for Due to derive
 * from a pass's step; Due then moves the next sample time beyond the present one.
 */
#include "analysis/sample_clock.h"

#include <cmath>

#include "numeric/quiet_flags.h"

namespace {

constexpr Extended TwoPi = 6.283185307179586476925286766559L;

}  // namespace

void TSampleClock::Begin(const TAnalysisSnapshot& first)
{
    TQuietFlags quiet;
    spacing_ = 0;
    for (const TPairPhysics& p : first.Pairs) {
        if (!(p.KeplerA > 0) || !(p.KeplerE < 1) || !(p.Mu > 0)) continue;
        const Extended period = TwoPi * std::sqrt(((p.KeplerA * p.KeplerA) * p.KeplerA) / p.Mu);
        const Extended spacing = period / SamplesPerPeriod;
        if (IsFormed(spacing) && spacing > 0 && (spacing_ == 0 || spacing < spacing_)) spacing_ = spacing;
    }
    next_ = first.T + spacing_;
}

bool TSampleClock::Due(Extended simTime, Extended dt)
{
    // Most passes: a quiet comparison, which raises no flag even for a value
    // that is not a number.
    if (spacing_ != 0 && std::isless(simTime, next_)) return false;
    TQuietFlags quiet;
    if (spacing_ == 0) {
        const Extended spacing = dt * StepsPerSample;
        if (!IsFormed(spacing) || !(spacing > 0)) return false;
        spacing_ = spacing;
    }
    if (!(simTime >= next_)) return false;
    // Grid times that a long step jumped over are skipped, not made up for: with next_ 10, spacing
    // 2 and time 15, floor(2.5) + 1 = 3 steps lead to 16.
    const Extended steps = std::floor((simTime - next_) / spacing_) + 1;
    next_ = next_ + (steps * spacing_);
    if (!IsFormed(next_) || !(next_ > simTime)) next_ = simTime + spacing_;
    return true;
}
