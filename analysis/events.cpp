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
    b.IscoR2 = static_cast<double>(isco * isco);
    b.PlungeR2 = static_cast<double>(plunge * plunge);
    b.EscapeR2 = static_cast<double>(escapeRadius * escapeRadius);
    b.CriticalEll2 = static_cast<double>(((b.Mu * b.Rs) * 27) / 4);
    b.QuickMu = static_cast<double>(b.Mu), b.QuickRs = static_cast<double>(b.Rs);
    return b;
}

bool InsideBarrier(const TPairBounds& b, double r2, double ell2)
{
    return std::sqrt(r2) < EffectivePotentialOf(b.Mu, b.Rs, std::sqrt(ell2)).BarrierTop;
}

bool Unbound(const TPairBounds& b, double r2, double v2)
{
    return ((v2 / 2) - (b.QuickMu / (std::sqrt(r2) - b.QuickRs))) > 0;
}
