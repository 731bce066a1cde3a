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
    }
    return "";
}

std::optional<TEventType> EventTypeNamed(std::string_view name)
{
    for (TEventType type : EventTypes)
        if (name == EventTypeName(type)) return type;
    return std::nullopt;
}

TPairBounds PairBoundsOf(const TBodyState& s, int i, int j, Extended escapeRadius)
{
    TPairBounds b;
    b.Mu = s.Mass[i] + s.Mass[j];
    b.Rs = PairRadius<Extended>(s, i, j);
    const Extended isco = b.Rs * 3, plunge = b.Rs + (b.Rs / 1000);
    b.IscoR2 = isco * isco;
    b.PlungeR2 = plunge * plunge;
    b.EscapeR2 = escapeRadius * escapeRadius;
    b.CriticalEll2 = ((b.Mu * b.Rs) * 27) / 4;
    return b;
}

// Cheap tests first: most passes need only r^2 and x . v.
TPairConditions ConditionsOf(const TPairBounds& b, const TRelative& now)
{
    TPairConditions c;
    const Extended r2 = SquaredDistance(now), rate = RadialRate(now);
    c.InsideIsco = r2 < b.IscoR2;
    c.Plunged = r2 < b.PlungeR2;
    if (rate < 0 && b.Rs > 0 && b.Mu > 0) {
        const Extended hx = (now.Y * now.VZ) - (now.Z * now.VY), hy = (now.Z * now.VX) - (now.X * now.VZ),
                       hz = (now.X * now.VY) - (now.Y * now.VX);
        const Extended ell2 = ((hx * hx) + (hy * hy)) + (hz * hz);
        // The barrier top lies inside 3 rs; without a barrier every inward
        // motion ends at rs.
        if (!(ell2 > b.CriticalEll2))
            c.Captured = true;
        else if (c.InsideIsco)
            c.Captured = std::sqrt(r2) < EffectivePotentialOf(b.Mu, b.Rs, std::sqrt(ell2)).BarrierTop;
    }
    if (rate > 0 && r2 > b.EscapeR2) {
        const Extended r = std::sqrt(r2);
        const Extended v2 = ((now.VX * now.VX) + (now.VY * now.VY)) + (now.VZ * now.VZ);
        c.Escaping = ((v2 / 2) - (b.Mu / (r - b.Rs))) > 0;
    }
    return c;
}
