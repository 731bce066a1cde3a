/*
 * Follows the pairs of bodies from pass to pass and turns changes in their motion into events and
 * completed radial periods. Begin or Resume sets the starting point of each pair, of the escape
 * watch and of the stall test; AfterPass then compares the new state with what the previous pass
 * left. The lists of events and periods hold what one pass brought, so a caller reads them before
 * the next AfterPass. Within a pass the quick copies of the bodies are refreshed first, since the
 * later steps read them, and the step's start is replaced last.
 */
#include "analysis/run_analysis.h"

#include <cmath>
#include <optional>

#include "numeric/quiet_flags.h"

void TRunAnalysis::Begin(const TBodyState& s)
{
    baseline_ = BaselineOf(s);
    Resume(s, 0);
}

void TRunAnalysis::Resume(const TBodyState& s, Extended simTime)
{
    TQuietFlags quiet;
    KeepQuickBodies(quick_, s);
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            TPairTrack& p = pairs_[i][j];
            const TQuickRelative now = QuickRelative(quick_, i, j);
            p.Bounds = PairBoundsOf(s, i, j);
            // A condition that already holds here becomes the starting value and yields no event;
            // only a later change from false to true does.
            p.Conditions = ConditionsAfter(p.Bounds, s, quick_, i, j, {});
            p.Rate = now.Rate();
            p.Meter.Begin(RelativeNow(s, i, j));
        }
    escapes_.Begin(s, quick_, switches_.EscapeRadius);
    // If the very next pass ends at this same time, it already counts as a stall.
    stall_ = TStallState{false, simTime};
    KeepStepStart(start_, s, simTime);
}

void TRunAnalysis::AfterPass(std::int64_t pass, const TBodyState& s, Extended simTime, Extended dt)
{
    TQuietFlags quiet;
    events_.clear();
    periods_.clear();
    if (!switches_.Events && !switches_.Meter) return;
    KeepQuickBodies(quick_, s);
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) FollowPair(pass, s, i, j, simTime, dt);
    if (switches_.Events) {
        NoteEscapes(pass, s, simTime);
        NoteStall(pass, s, simTime);
    }
    // Last, because FollowPair finds the least distance from the state before the step; stored
    // earlier, both ends of the step would be the same state.
    KeepStepStart(start_, s, simTime);
}

// The common case in few operations on doubles; what happens seldom (a
// least distance, an event, a completed radial period) in functions of its
// own.
void TRunAnalysis::FollowPair(std::int64_t pass, const TBodyState& s, int i, int j, Extended simTime, Extended dt)
{
    TPairTrack& p = pairs_[i][j];
    const TQuickRelative now = QuickRelative(quick_, i, j);
    const double rate = now.Rate();
    // The rate is negative while the pair approaches, so a least distance lies in this step when
    // it stops being so: -0.2 then 0.1 counts, and so does -0.2 then 0, after which 0 then 0.1
    // does not count again. A rate that is not a number after a negative one counts too.
    const bool passed = p.Rate < 0 && !(rate < 0);
    p.Rate = rate;
    const std::optional<TLeastDistance> least =
        passed ? std::optional<TLeastDistance>(LeastDistanceIn(start_, s, i, j, dt)) : std::nullopt;

    if (switches_.Events) {
        // A copy, because the next line overwrites the conditions and NoteEvents needs the old
        // ones to tell which began.
        const TPairConditions was = p.Conditions;
        p.Conditions = ConditionsAfter(p.Bounds, s, quick_, i, j, was);
        const TPairConditions& is = p.Conditions;
        if (least || (!was.InsideIsco && is.InsideIsco) || (!was.Captured && is.Captured) ||
            (!was.Plunged && is.Plunged))
            NoteEvents(pass, s, i, j, simTime, least ? &*least : nullptr, was);
    }
    if (switches_.Meter) {
        // The meter is fed at every pass, with a null motion and time 0 when no least distance was
        // passed.
        const auto measured = p.Meter.AfterPass(s, i, j, now, least ? &least->Relative : nullptr, least ? least->T : 0);
        if (measured) NotePeriod(s, i, j, *measured);
    }
}

void TRunAnalysis::NoteEvents(std::int64_t pass, const TBodyState& s, int i, int j, Extended simTime,
                              const TLeastDistance* least, const TPairConditions& was)
{
    const TPairTrack& p = pairs_[i][j];
    if (least) {
        // Time and distance are those of the least distance within the step, not of the pass's
        // end. The event also gives the distance in units of Rs: 12 with an Rs of 2 is 6.
        const Extended r = std::sqrt(SquaredDistance(least->Relative));
        events_.push_back({TEventType::CloseApproach, pass, least->T, i, j, r, r / p.Bounds.Rs});
    }
    const TPairConditions& is = p.Conditions;
    const bool began[] = {!was.InsideIsco && is.InsideIsco, !was.Captured && is.Captured, !was.Plunged && is.Plunged};
    const TEventType types[] = {TEventType::Isco, TEventType::Capture, TEventType::Plunge};
    // Several conditions can begin in one pass; each gives its own event, in this order and after
    // the close approach.
    for (int n = 0; n < 3; ++n)
        if (began[n]) events_.push_back(EventNow(types[n], pass, simTime, p.Bounds, s, i, j));
}

void TRunAnalysis::NotePeriod(const TBodyState& s, int i, int j, const TMeasuredAdvance& measured)
{
    const TPairPhysics pair = PairPhysicsOf(s, i, j);
    // The predictions are for a bound pair, so a period whose pair has an Eps of 0 or more, or one
    // that is not a number, is dropped.
    if (!(pair.Eps < 0)) return;
    periods_.push_back({i, j, measured, PredictedAdvance(pair.Rs, pair.Eps, pair.Ell, pair.Rp, pair.Ra),
                        FarFieldAdvance(pair.Rs, pair.ApsA, pair.ApsE),
                        FirstOrderAdvance(pair.Mu, pair.ApsA, pair.ApsE, s.Newtonian)});
}

void TRunAnalysis::NoteEscapes(std::int64_t pass, const TBodyState& s, Extended simTime)
{
    escapeBegun_.clear();
    escapes_.AfterPass(s, quick_, escapeBegun_);
    for (const TEscapeBegun& e : escapeBegun_)
        events_.push_back(EscapeEvent(e, pass, simTime, pairs_[e.Body][e.Others].Bounds.Rs));
}

// Named after the pair that has plunged, or else the closest pair.
void TRunAnalysis::NoteStall(std::int64_t pass, const TBodyState& s, Extended simTime)
{
    const bool was = stall_.Stalled;
    // Exact equality is meant: a step lost in rounding leaves the very same value. Only the first
    // stalled pass in a row gives an event, so times 4, 5, 5, 5 report the third pass alone, and a
    // pass that moves time lets a later stall be reported again.
    stall_.Stalled = simTime == stall_.T;
    stall_.T = simTime;
    if (was || !stall_.Stalled) return;
    int bestI = 0, bestJ = 0;
    bool bestPlunged = false;
    double bestR2 = 0;
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            const bool plunged = pairs_[i][j].Conditions.Plunged;
            const double r2 = QuickRelative(quick_, i, j).R2();
            // A plunged pair beats one that has not plunged, and between equals the smaller
            // squared distance wins. With 4 (not plunged), 9 (plunged) and 1 (not plunged) in
            // turn, the second is kept.
            const bool better = bestI == 0 || (plunged && !bestPlunged) || (plunged == bestPlunged && r2 < bestR2);
            if (better) bestI = i, bestJ = j, bestPlunged = plunged, bestR2 = r2;
        }
    // The choice was made on the quick doubles; the distance reported is worked out again in
    // Extended from the state.
    const Extended r = std::sqrt(SquaredDistance(RelativeNow(s, bestI, bestJ)));
    events_.push_back({TEventType::Stall, pass, simTime, bestI, bestJ, r, r / pairs_[bestI][bestJ].Bounds.Rs});
}
