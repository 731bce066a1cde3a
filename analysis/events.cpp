/*
 * Names the event types and judges when a pair's events begin. PairBoundsOf is worked out once per
 * pair; after each pass ConditionsAfter tests the bodies against those bounds. The caller compares
 * its result with the one before, and for a condition that has just become true EventNow makes the
 * record from the state as it stands.
 */
#include "analysis/events.h"

#include <cmath>

#include "analysis/pair_physics.h"
#include "sim/kernel.h"

const char* EventTypeName(TEventType type)
{
    switch (type) {
    case TEventType::CloseApproach: return "close_approach";
    case TEventType::Isco: return "isco";
    case TEventType::Capture: return "capture";
    case TEventType::Plunge: return "plunge";
    case TEventType::Escape: return "escape";
    case TEventType::Stall: return "stall";
    }
    return "";
}

std::optional<TEventType> EventTypeNamed(std::string_view name)
{
    for (TEventType type : EventTypes)
        if (name == EventTypeName(type)) return type;
    return std::nullopt;
}

std::string EventBodiesText(const TEvent& e)
{
    return std::to_string(e.I) + "-" + (e.J == 0 ? std::string("others") : std::to_string(e.J));
}

TPairBounds PairBoundsOf(const TBodyState& s, int i, int j)
{
    TPairBounds b;
    b.Mu = s.Mass[i] + s.Mass[j];
    b.Rs = PairRadius<Extended>(s, i, j);
    // For rs = 2 these are 6 and 2.002, stored squared as 36 and 4.008004 so that a pass can
    // compare r^2 without a root.
    const Extended isco = b.Rs * 3, plunge = b.Rs + (b.Rs / 1000);
    b.IscoR2 = static_cast<double>(isco * isco);
    b.PlungeR2 = static_cast<double>(plunge * plunge);
    b.CriticalEll2 = static_cast<double>(((b.Mu * b.Rs) * 27) / 4);
    b.QuickMu = static_cast<double>(b.Mu), b.QuickRs = static_cast<double>(b.Rs);
    return b;
}

bool InsideBarrier(const TPairBounds& b, double r2, double ell2)
{
    return std::sqrt(r2) < EffectivePotentialOf(b.Mu, b.Rs, std::sqrt(ell2)).BarrierTop;
}

bool PairDominates(const TBodyState& s, const TQuickBodies& q, const TPairBounds& b, int i, int j)
{
    const TQuickRelative pair = QuickRelative(q, i, j);
    const double gap = std::sqrt(pair.R2()) - b.QuickRs;
    const double own = b.QuickMu / (gap * gap);
    double tx = 0, ty = 0, tz = 0;
    for (int k = 1; k <= s.BodyCount; ++k) {
        if (k == i || k == j) continue;
        const double m = static_cast<double>(s.Mass[k]);
        // The pull of body k on body n, per unit mass of n.
        auto pull = [&](int n, double TQuickRelative::*axis) {
            const TQuickRelative d = QuickRelative(q, n, k);
            const double r2 = d.R2();
            return (m * (d.*axis)) / (r2 * std::sqrt(r2));
        };
        // The difference of the two pulls is what disturbs the pair; a pull equal on both bodies
        // moves them together and cancels.
        tx += pull(j, &TQuickRelative::X) - pull(i, &TQuickRelative::X);
        ty += pull(j, &TQuickRelative::Y) - pull(i, &TQuickRelative::Y);
        tz += pull(j, &TQuickRelative::Z) - pull(i, &TQuickRelative::Z);
    }
    const double tidal = std::sqrt(((tx * tx) + (ty * ty)) + (tz * tz));
    // With own = 1, a tidal pull of 0.009 passes and 0.02 does not. With two bodies the sum is
    // empty and the test is 0 < own.
    return (tidal * 100) < own;
}

TPairConditions ConditionsAfter(const TPairBounds& b, const TBodyState& s, const TQuickBodies& quick, int i, int j,
                                const TPairConditions& was)
{
    TPairConditions is = ConditionsOf(b, QuickRelative(quick, i, j));
    // Asked only at the onset. A refusal leaves Captured false, so the next pass can ask again;
    // once it is true, the other bodies' pull no longer ends it.
    if (!was.Captured && is.Captured) is.Captured = PairDominates(s, quick, b, i, j);
    return is;
}

TEvent EventNow(TEventType type, std::int64_t pass, Extended t, const TPairBounds& b, const TBodyState& s, int i, int j)
{
    const Extended r = std::sqrt(SquaredDistance(RelativeNow(s, i, j)));
    return {type, pass, t, i, j, r, r / b.Rs};
}
