// The chaos indicators of a run: MEGNO Y(t), its running mean <Y>(t) and
// the Lyapunov characteristic number, from a tangent vector that the
// variational equations of the program's own force carry along with the
// bodies, by the same Taylor update and the same step (sim/tangent.h; the
// formulas and their discrete form in docs/chaos-indicators.md).
//
// An observer: it reads the state after each pass and never ends the run,
// and it leaves no fault flag behind, so the bodies' rows are those of a
// run without it. It must follow every pass from the set-up on: Begin at
// pass 0, then AfterPass after each pass.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "analysis/escapes.h"
#include "analysis/events.h"
#include "numeric/quiet_flags.h"
#include "sim/tangent.h"

// The indicators after the last pass followed; Absent while t is 0 (before
// the first pass, or while every step is 0).
struct TMegnoValues {
    Extended Megno = Absent;      // Y(t) = (2 / t) integral of s d ln|d|(s) from 0 to t
    Extended MeanMegno = Absent;  // <Y>(t) = (1 / t) integral of Y(s) ds from 0 to t
    Extended Lcn = Absent;        // ln(|d(t)| / |d(0)|) / |t|
};

// Why the indicator stopped before the run did: the escape, plunge or
// capture that began in pass Pass, judged as the events judge it (the same
// event a run followed by the events lists first of those three types), or,
// without an event, a tangent vector or integral that could not be formed
// in pass Pass (an overflow). The values stay those of the last pass
// followed: the pass of the event itself, or the pass before the one that
// could not be formed.
struct TMegnoEnding {
    std::int64_t Pass = 0;
    std::optional<TEvent> Event;
};

// "escape", "plunge" or "capture", or "overflow" without an event.
const char* MegnoEndingName(const TMegnoEnding& ending);

// The whole state of the indicator, plain data that a copy keeps exactly
// (a checkpoint). A run that ends with a fault does not reach AfterPass
// for the faulty pass: the values of the pass before stay whole.
struct TMegno {
    explicit TMegno(Extended escapeRadius = 100) : EscapeRadius(escapeRadius) {}

    // After the set-up (pass 0): the initial tangent vector, InitialTangent.
    void Begin(const TBodyState& state);
    // After every pass, with the time after it and the step the bodies took.
    void AfterPass(std::int64_t pass, const TBodyState& state, Extended simTime, Extended dt);

    TMegnoValues Values() const;
    bool Ended() const { return Ending.has_value(); }
    const TTangent& Tangent() const { return Tangents[Current]; }

    Extended EscapeRadius;
    // The renormalisation: once |d|^2 leaves [2^-Exponent, 2^Exponent], d is
    // scaled by 2^-Shift (or 2^Shift) exactly, and ShiftedOut counts the
    // binary exponent taken off. Scaling by a power of two changes no
    // rounding, so every later tangent is the unscaled one times that
    // power, bit for bit, and the integrals, which take only ratios of
    // |d|, are the same to the last bit.
    int RenormalisationExponent = 128;
    int RenormalisationShift = 64;
    Extended RenormaliseAbove = 0, RenormaliseBelow = 0;  // 2^Exponent and 2^-Exponent, set by Begin
    TBodyState Start{};  // the bodies as the next step begins: positions, velocities, masses, the switch
    // d = (dx, dv), times 2^-ShiftedOut: the one Current names, the other
    // the one the next step fills.
    std::array<TTangent, 2> Tangents{};
    int Current = 0;
    Extended SquaredNorm = 0;         // |d|^2 as Tangent() holds it
    Extended InitialSquaredNorm = 0;  // |d(0)|^2, 1 to within a rounding
    std::int64_t ShiftedOut = 0;
    Extended T = 0;               // the time after the last pass followed
    Extended WeightedGrowth = 0;  // integral of s d ln|d|(s): Y t / 2
    Extended Y = 0;
    Extended YIntegral = 0;                                                      // integral of Y(s) ds: <Y> t
    std::array<std::array<TPairBounds, MaxBodies + 1>, MaxBodies + 1> Bounds{};  // [i][j], i < j
    std::array<std::array<TPairConditions, MaxBodies + 1>, MaxBodies + 1> Conditions{};
    TEscapeWatch Escapes{};
    TQuickBodies Quick{};
    std::optional<TMegnoEnding> Ending;

private:
    bool Advance(Extended simTime, Extended dt);
    void Renormalise();
    void WatchPairs(std::int64_t pass, const TBodyState& state, Extended simTime);
};
static_assert(std::is_trivially_copyable_v<TMegno>, "a checkpoint copies the indicator as it stands");

// The initial tangent vector of a state with `bodyCount` bodies, the same
// bits on every run: SplitMix64 from seed 0 gives, body by body in the order
// x, y, z, vx, vy, vz, the integers n whose top 53 bits make the components
// c = (n >> 11) 2^-52 - 1 in [-1, 1), exactly; each is then divided by
// sqrt(sum of c^2), summed in that order, for a unit vector.
TTangent InitialTangent(int bodyCount);
