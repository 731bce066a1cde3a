// Moments worth noting in a pair's motion.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/pair_step.h"

enum class TEventType {
    CloseApproach,  // a local minimum of r, located within its step
    Isco,           // r crosses inside 3 rs
    Capture,        // inside 3 rs, moving inward inside the top of the barrier, the pair's own pull dominant
    Plunge,         // r - rs falls below rs / 1000
    Escape,         // a body leaves the others: see escapes.h; once until bound again or back inside
    Stall,          // a pass left t where it was: the step no longer moves time (after a plunge)
};
constexpr int EventTypeCount = 6;
constexpr std::array<TEventType, EventTypeCount> EventTypes{TEventType::CloseApproach, TEventType::Isco,
                                                            TEventType::Capture,       TEventType::Plunge,
                                                            TEventType::Escape,        TEventType::Stall};

// "close_approach", "isco", "capture", "plunge", "escape", "stall".
const char* EventTypeName(TEventType type);
std::optional<TEventType> EventTypeNamed(std::string_view name);

struct TEvent;
// Whose event, as the windows show it: "1-2" for a pair, "3-others" for a
// body's escape from the rest of the system.
std::string EventBodiesText(const TEvent& event);

struct TEvent {
    TEventType Type;
    std::int64_t Pass;
    Extended T;
    // An escape from the rest of the system has J = 0 and R the distance
    // from the others' centre of mass, with no r / rs.
    int I, J;
    Extended R, ROverRs;  // r / rs not finite in a Newtonian run
};

// What a pair's events are measured against; fixed for a run. Judged in
// double precision, pass by pass: a threshold crossed within a rounding of
// double may show one pass early or late.
struct TPairBounds {
    Extended Mu = 0, Rs = 0;
    double IscoR2 = 0, PlungeR2 = 0;  // squared radii
    double CriticalEll2 = 0;          // 27 mu rs / 4: below it no barrier
    double QuickMu = 0, QuickRs = 0;
};
TPairBounds PairBoundsOf(const TBodyState& state, int i, int j);

// The conditions of a pair whose onset is an event.
struct TPairConditions {
    bool InsideIsco = false, Captured = false, Plunged = false;
};

// Moving inward with angular momentum squared ell2 at r^2 = r2 inside 3 rs:
// inside the top of the barrier?
bool InsideBarrier(const TPairBounds& bounds, double r2, double ell2);

// The pull of the other bodies on the pair's relative motion (the
// difference of their pulls on its two bodies) is under a hundredth of the
// pair's own mu / (r - rs)^2: the pair moves as if alone, and what the
// effective potential says of it holds.
bool PairDominates(const TBodyState& state, const TQuickBodies& quick, const TPairBounds& bounds, int i, int j);

// Cheap tests first: most passes need only r^2 and x . v. A capture is
// judged only inside 3 rs, where the barrier lives; far out a pair's
// momentary angular momentum says nothing about a fall (the caller adds
// PairDominates at its onset).
inline TPairConditions ConditionsOf(const TPairBounds& b, const TQuickRelative& now)
{
    TPairConditions c;
    const double r2 = now.R2(), rate = now.Rate();
    c.InsideIsco = r2 < b.IscoR2;
    c.Plunged = r2 < b.PlungeR2;
    if (rate < 0 && c.InsideIsco && b.QuickRs > 0 && b.QuickMu > 0) {
        const double hx = (now.Y * now.VZ) - (now.Z * now.VY), hy = (now.Z * now.VX) - (now.X * now.VZ),
                     hz = (now.X * now.VY) - (now.Y * now.VX);
        const double ell2 = ((hx * hx) + (hy * hy)) + (hz * hz);
        // The barrier top lies inside 3 rs; without a barrier every inward
        // motion ends at rs.
        c.Captured = !(ell2 > b.CriticalEll2) || InsideBarrier(b, r2, ell2);
    }
    return c;
}

// The conditions of pair (i, j) as a pass left it, from those the pass
// began with (all false at the start of a run): a capture begins only where
// the pair's own pull dominates. `quick` holds the bodies as they are now.
TPairConditions ConditionsAfter(const TPairBounds& bounds, const TBodyState& state, const TQuickBodies& quick, int i,
                                int j, const TPairConditions& was);

// The event of `type` of pair (i, j) that begins at the state as it stands,
// after pass `pass` at time t.
TEvent EventNow(TEventType type, std::int64_t pass, Extended t, const TPairBounds& bounds, const TBodyState& state,
                int i, int j);
