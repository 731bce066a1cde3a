// Moments worth noting in a pair's motion.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/pair_step.h"

enum class TEventType {
    CloseApproach,  // a local minimum of r, located within its step
    Isco,           // r crosses inside 3 rs
    Capture,        // moving inward inside the top of the effective-potential barrier
    Plunge,         // r - rs falls below rs / 1000
    Escape,         // eps > 0, moving apart, beyond the escape radius
};
constexpr int EventTypeCount = 5;
constexpr std::array<TEventType, EventTypeCount> EventTypes{TEventType::CloseApproach, TEventType::Isco,
                                                           TEventType::Capture, TEventType::Plunge,
                                                           TEventType::Escape};

// "close_approach", "isco", "capture", "plunge", "escape".
const char* EventTypeName(TEventType type);
std::optional<TEventType> EventTypeNamed(std::string_view name);

struct TEvent {
    TEventType Type;
    std::int64_t Pass;
    Extended T;
    int I, J;
    Extended R, ROverRs;  // r / rs not finite in a Newtonian run
};

// What a pair's events are measured against; fixed for a run.
struct TPairBounds {
    Extended Mu = 0, Rs = 0;
    Extended IscoR2 = 0, PlungeR2 = 0, EscapeR2 = 0;  // squared radii
    Extended CriticalEll2 = 0;                        // 27 mu rs / 4: below it no barrier
};
TPairBounds PairBoundsOf(const TBodyState& state, int i, int j, Extended escapeRadius);

// The conditions whose onset is an event (all but the close approach).
struct TPairConditions {
    bool InsideIsco = false, Captured = false, Plunged = false, Escaping = false;
};
TPairConditions ConditionsOf(const TPairBounds& bounds, const TRelative& now);
