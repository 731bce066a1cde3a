/*
 * Watches bodies for leaving the others and reports the pass in which that begins. Begin must come
 * first: it fixes the masses and thresholds and records which bodies are already away. AfterPass
 * then compares the new judgement with the stored one and appends only fresh escapes to begun. The
 * judging runs in double on the quick bodies; the distance reported is worked out again in
 * Extended from the full state.
 */
#include "analysis/escapes.h"

#include <algorithm>
#include <cmath>

#include "sim/kernel.h"

void TEscapeWatch::Begin(const TBodyState& s, const TQuickBodies& quick, Extended escapeRadius)
{
    count_ = s.BodyCount;
    bounds_.EscapeR2 = static_cast<double>(escapeRadius * escapeRadius);
    Extended total = 0;
    for (int k = 1; k <= count_; ++k) total = s.Mass[k] + total;
    for (int k = 1; k <= count_; ++k) {
        const Extended others = total - s.Mass[k];
        const Extended heavier = std::max(s.Mass[k], others);
        bounds_.Mass[k] = static_cast<double>(s.Mass[k]);
        bounds_.OthersMass[k] = static_cast<double>(others);
        bounds_.Mu[k] = static_cast<double>(s.Mass[k] + others);
        bounds_.Rs[k] = s.Newtonian ? 0 : static_cast<double>((heavier * 2) / LightSpeedSquared);
    }
    State = TEscapeState{};
    // A body already escaping at the start is marked here, so AfterPass does not report it. For
    // two bodies slot 1 serves the pair, as body 2's motion relative to body 1 is the same motion
    // reversed.
    for (int k = 1; k <= (count_ == 2 ? 1 : count_); ++k) State.Escaping[k] = Escaping(quick, k, false);
}

TEscapeWatch::TFromOthers TEscapeWatch::FromOthers(const TQuickBodies& q, int k) const
{
    double x = 0, y = 0, z = 0, vx = 0, vy = 0, vz = 0;
    for (int n = 1; n <= count_; ++n) {
        if (n == k) continue;
        const double m = bounds_.Mass[n];
        x = (m * q.X[n]) + x, y = (m * q.Y[n]) + y, z = (m * q.Z[n]) + z;
        vx = (m * q.VX[n]) + vx, vy = (m * q.VY[n]) + vy, vz = (m * q.VZ[n]) + vz;
    }
    const double M = bounds_.OthersMass[k];
    const TQuickRelative d{q.X[k] - (x / M),   q.Y[k] - (y / M),   q.Z[k] - (z / M),
                           q.VX[k] - (vx / M), q.VY[k] - (vy / M), q.VZ[k] - (vz / M)};
    const double r2 = d.R2();
    const double v2 = ((d.VX * d.VX) + (d.VY * d.VY)) + (d.VZ * d.VZ);
    return {r2, d.Rate(), (v2 / 2) - (bounds_.Mu[k] / (std::sqrt(r2) - bounds_.Rs[k]))};
}

bool TEscapeWatch::FarFromEach(const TQuickBodies& q, int k) const
{
    // The test is negated so that a distance that is not a number counts as near, which keeps an
    // escape from beginning.
    for (int n = 1; n <= count_; ++n)
        if (n != k && !(QuickRelative(q, k, n).R2() > bounds_.EscapeR2)) return false;
    return true;
}

bool TEscapeWatch::Escaping(const TQuickBodies& q, int k, bool was) const
{
    // Most passes: some other body within the escape radius.
    if (!was && !FarFromEach(q, k)) return false;
    const TFromOthers from = FromOthers(q, k);
    // An escape under way skips the Rate test: with a radius of 10, an unbound body at 12 that
    // turns back stays escaping, and at 9 it does not.
    return (was || from.Rate > 0) && from.R2 > bounds_.EscapeR2 && from.Energy > 0;
}

void TEscapeWatch::AfterPass(const TBodyState& s, const TQuickBodies& q, std::vector<TEscapeBegun>& begun)
{
    for (int k = 1; k <= (count_ == 2 ? 1 : count_); ++k) {
        const bool was = State.Escaping[k];
        // Stored before the early exits, so that an escape that has ended is cleared and can begin
        // again.
        State.Escaping[k] = Escaping(q, k, was);
        if (was || !State.Escaping[k]) continue;
        if (count_ == 2) {
            begun.push_back({1, 2, std::sqrt(SquaredDistance(RelativeNow(s, 1, 2)))});
            continue;
        }
        // The distance in Extended, from the others' centre of mass.
        Extended x = 0, y = 0, z = 0, M = 0;
        for (int n = 1; n <= count_; ++n) {
            if (n == k) continue;
            x = (s.Mass[n] * s.X[n]) + x, y = (s.Mass[n] * s.Y[n]) + y, z = (s.Mass[n] * s.Z[n]) + z;
            M = s.Mass[n] + M;
        }
        const Extended dx = s.X[k] - (x / M), dy = s.Y[k] - (y / M), dz = s.Z[k] - (z / M);
        begun.push_back({k, 0, std::sqrt(((dx * dx) + (dy * dy)) + (dz * dz))});
    }
}

TEvent EscapeEvent(const TEscapeBegun& e, std::int64_t pass, Extended t, Extended pairRs)
{
    // With Others at 0 there is no pair to take rs from, so pairRs goes unused.
    return {TEventType::Escape, pass, t, e.Body, e.Others, e.R, e.Others == 0 ? Absent : e.R / pairRs};
}
