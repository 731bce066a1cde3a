#include "analysis/run_analysis.h"

#include <cmath>

#include "analysis/quiet_flags.h"

void TRunAnalysis::Begin(const TBodyState& s)
{
    TQuietFlags quiet;
    baseline_ = BaselineOf(s);
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            TPairTrack& p = pairs_[i][j];
            const TRelative now = RelativeNow(s, i, j);
            p.Bounds = PairBoundsOf(s, i, j, switches_.EscapeRadius);
            p.Conditions = ConditionsOf(p.Bounds, now);
            p.Rate = RadialRate(now);
            p.Meter.Begin(now);
        }
    KeepStepStart(start_, s, 0);
}

void TRunAnalysis::AfterPass(std::int64_t pass, const TBodyState& s, Extended simTime, Extended dt)
{
    TQuietFlags quiet;
    events_.clear();
    periods_.clear();
    if (switches_.Events || switches_.Meter)
        for (int i = 1; i <= s.BodyCount; ++i)
            for (int j = i + 1; j <= s.BodyCount; ++j) FollowPair(pass, s, i, j, dt);
    KeepStepStart(start_, s, simTime);
}

void TRunAnalysis::FollowPair(std::int64_t pass, const TBodyState& s, int i, int j, Extended dt)
{
    TPairTrack& p = pairs_[i][j];
    const TRelative now = RelativeNow(s, i, j);
    const Extended rate = RadialRate(now);
    auto event = [&](TEventType type, Extended t, Extended r) {
        events_.push_back({type, pass, t, i, j, r, r / p.Bounds.Rs});
    };

    // A least distance within the step: located on the step's own motion.
    const bool passed = p.Rate < 0 && !(rate < 0);
    p.Rate = rate;
    TRelative least;
    Extended leastT = 0;
    if (passed) {
        const Extended tau = LeastDistanceWithin(start_, s, i, j, dt);
        least = RelativeWithin(start_, s, i, j, tau);
        leastT = start_.T + tau;
    }

    if (switches_.Events) {
        if (passed) event(TEventType::CloseApproach, leastT, std::sqrt(SquaredDistance(least)));
        const TPairConditions was = p.Conditions, is = ConditionsOf(p.Bounds, now);
        const bool began[] = {!was.InsideIsco && is.InsideIsco, !was.Captured && is.Captured,
                              !was.Plunged && is.Plunged, !was.Escaping && is.Escaping};
        const TEventType types[] = {TEventType::Isco, TEventType::Capture, TEventType::Plunge, TEventType::Escape};
        for (int n = 0; n < 4; ++n)
            if (began[n]) event(types[n], start_.T + dt, std::sqrt(SquaredDistance(now)));
        p.Conditions = is;
    }

    if (switches_.Meter) {
        const auto measured = p.Meter.AfterPass(now, passed ? &least : nullptr, leastT);
        if (!measured) return;
        const TPairPhysics pair = PairPhysicsOf(s, i, j);
        if (!(pair.Eps < 0)) return;
        periods_.push_back({i, j, *measured, PredictedAdvance(pair.Mu, pair.Rs, pair.Eps, pair.Ell, pair.Rp, pair.Ra),
                            FarFieldAdvance(pair.Rs, pair.ApsA, pair.ApsE),
                            FirstOrderAdvance(pair.Mu, pair.ApsA, pair.ApsE, s.Newtonian)});
    }
}
