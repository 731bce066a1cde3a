#include "analysis/megno.h"

#include <cmath>
#include <numbers>

const char* MegnoEndingName(const TMegnoEnding& ending)
{
    return ending.Event ? EventTypeName(ending.Event->Type) : "overflow";
}

TTangent InitialTangent(int bodyCount)
{
    std::uint64_t seed = 0;
    auto splitMix64 = [&seed] {
        std::uint64_t z = (seed += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    TTangent t;
    for (int k = 1; k <= bodyCount; ++k)
        for (TBodyArray* column : {&t.X, &t.Y, &t.Z, &t.VX, &t.VY, &t.VZ})
            (*column)[k] = (static_cast<Extended>(splitMix64() >> 11) * 0x1p-52L) - 1;
    const Extended norm = std::sqrt(SquaredNorm(t, bodyCount));
    for (int k = 1; k <= bodyCount; ++k)
        for (TBodyArray* column : {&t.X, &t.Y, &t.Z, &t.VX, &t.VY, &t.VZ}) (*column)[k] = (*column)[k] / norm;
    return t;
}

void TMegno::Begin(const TBodyState& s)
{
    TQuietFlags quiet;
    Start = s;
    Current = 0;
    Tangents[Current] = InitialTangent(s.BodyCount);
    SquaredNorm = InitialSquaredNorm = ::SquaredNorm(Tangents[Current], s.BodyCount);
    ShiftedOut = 0;
    RenormaliseAbove = std::ldexp(1.0L, RenormalisationExponent), RenormaliseBelow = 1 / RenormaliseAbove;
    T = 0, WeightedGrowth = 0, Y = 0, YIntegral = 0;
    Ending.reset();
    KeepQuickBodies(Quick, s);
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            Bounds[i][j] = PairBoundsOf(s, i, j);
            Conditions[i][j] = ConditionsAfter(Bounds[i][j], s, Quick, i, j, {});
        }
    Escapes.Begin(s, Quick, EscapeRadius);
}

void TMegno::AfterPass(std::int64_t pass, const TBodyState& s, Extended simTime, Extended dt)
{
    if (Ending) return;
    TQuietFlags quiet;
    if (!Advance(simTime, dt)) {
        Ending = TMegnoEnding{pass, std::nullopt};
        return;
    }
    for (int k = 1; k <= s.BodyCount; ++k) RestoreBytes(Start, k, MotionColumns, KeepBytes(s, k, MotionColumns));
    WatchPairs(pass, s, simTime);
}

// The tangent one step on from the bodies' start of the step, and the
// integrals with it; nothing is kept unless all of it is formed.
bool TMegno::Advance(Extended simTime, Extended dt)
{
    if (dt == 0) return true;  // nothing moved, nothing changes
    TTangentRates rates;
    ComputeTangentRates(Start, Tangents[Current], rates);
    const int next = 1 - Current;
    const Extended squared = AdvanceTangent(Tangents[Current], rates, Start.BodyCount, dt, Tangents[next]);

    // The step's growth ln(|d_new| / |d_old|), exact in its increments
    // whatever the renormalisations, weighted by the step's middle time.
    const Extended growth = std::log(squared / SquaredNorm) / 2;
    const Extended weighted = (((T + simTime) / 2) * growth) + WeightedGrowth;
    const Extended y = (weighted * 2) / simTime;
    // The trapezoid of Y over the step.
    const Extended yIntegral = (((Y + y) / 2) * dt) + YIntegral;
    if (!(IsFormed(squared) && squared > 0 && IsFormed(y) && IsFormed(yIntegral))) return false;

    Current = next;
    SquaredNorm = squared;
    WeightedGrowth = weighted, Y = y, YIntegral = yIntegral, T = simTime;
    Renormalise();
    return true;
}

void TMegno::Renormalise()
{
    while (SquaredNorm > RenormaliseAbove || SquaredNorm < RenormaliseBelow) {
        const int shift = SquaredNorm > RenormaliseAbove ? RenormalisationShift : -RenormalisationShift;
        const Extended scale = std::ldexp(1.0L, -shift);
        TTangent& t = Tangents[Current];
        for (int k = 1; k <= Start.BodyCount; ++k)
            for (TBodyArray* column : {&t.X, &t.Y, &t.Z, &t.VX, &t.VY, &t.VZ}) (*column)[k] = (*column)[k] * scale;
        SquaredNorm = SquaredNorm * (scale * scale);
        ShiftedOut += shift;
    }
}

// The first capture, plunge or escape that began in this pass ends the
// indicator, in the order the events list them: each pair's capture and
// plunge, pairs in ascending order, then the bodies' escapes from the
// others.
void TMegno::WatchPairs(std::int64_t pass, const TBodyState& s, Extended simTime)
{
    KeepQuickBodies(Quick, s);
    for (int i = 1; i <= s.BodyCount; ++i)
        for (int j = i + 1; j <= s.BodyCount; ++j) {
            const TPairConditions was = Conditions[i][j];
            const TPairConditions is = Conditions[i][j] = ConditionsAfter(Bounds[i][j], s, Quick, i, j, was);
            const bool began[] = {!was.Captured && is.Captured, !was.Plunged && is.Plunged};
            const TEventType types[] = {TEventType::Capture, TEventType::Plunge};
            for (int n = 0; n < 2; ++n)
                if (began[n]) {
                    Ending = TMegnoEnding{pass, EventNow(types[n], pass, simTime, Bounds[i][j], s, i, j)};
                    return;
                }
        }
    std::vector<TEscapeBegun> begun;  // empty but for the pass of an escape: no allocation
    Escapes.AfterPass(s, Quick, begun);
    if (begun.empty()) return;
    const TEscapeBegun& e = begun.front();
    Ending = TMegnoEnding{pass, EscapeEvent(e, pass, simTime, Bounds[e.Body][e.Others].Rs)};
}

TMegnoValues TMegno::Values() const
{
    if (T == 0) return {};
    TQuietFlags quiet;
    const Extended growth =
        (std::log(SquaredNorm / InitialSquaredNorm) / 2) + (ShiftedOut * std::numbers::ln2_v<Extended>);
    return {Y, YIntegral / T, growth / std::fabs(T)};
}
