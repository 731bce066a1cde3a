// A body's escape from the rest of the system, judged as a physicist does:
// by its motion relative to the centre of mass of the others, not by any
// one pair, whose energy dips below zero every orbit of a binary that the
// escaping body leaves.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "analysis/events.h"
#include "analysis/pair_step.h"

// Body k escapes when it is beyond the escape radius from the centre of
// mass of the other bodies and from each of them, moves away from that
// centre, and is unbound from it: 1/2 |v - V|^2 - (m_k + M) / (r - rs) > 0,
// with M the others' mass and rs = 2 max(m_k, M) / c^2 (0 in a Newtonian
// run). Once begun, the escape lasts while the body stays unbound beyond
// the escape radius from that centre, whichever way it moves; bound again
// or back inside re-arms it. With two bodies the others are one body, and
// the escape is the pair's: reported once, for body 1 and body 2.
// Judged in double precision, pass by pass.
struct TEscapeState {
    std::array<bool, MaxBodies + 1> Escaping{};  // by body; body 1 stands for the pair of a two-body run
};

// What the escapes are judged by, fixed for a run: the squared escape
// radius and, by body, its mass, the others' mass M, m_k + M and rs.
struct TEscapeBounds {
    double EscapeR2 = 0;
    std::array<double, MaxBodies + 1> Mass{}, OthersMass{}, Mu{}, Rs{};
};

// A body whose escape began: `Others` is 0 for the rest of the system, or
// the other body of a two-body run; `R` its distance from them.
struct TEscapeBegun {
    int Body, Others;
    Extended R;
};

// Its event after pass `pass` at time t; `pairRs` is the rs of the pair of
// a two-body run, the one an escape there has an r / rs from.
TEvent EscapeEvent(const TEscapeBegun& begun, std::int64_t pass, Extended t, Extended pairRs);

class TEscapeWatch {
public:
    void Begin(const TBodyState& state, const TQuickBodies& quick, Extended escapeRadius);
    // The escapes that began with the pass that left `quick`.
    void AfterPass(const TBodyState& state, const TQuickBodies& quick, std::vector<TEscapeBegun>& begun);

    TEscapeState State;

private:
    friend struct TAnalysisSectionAccess;  // analysis_section.cpp: the fields a snapshot keeps

    // Body k relative to the others' centre of mass: r^2, x . v and the
    // energy of that relative motion; not finite when the others weigh
    // nothing.
    struct TFromOthers {
        double R2, Rate, Energy;
    };
    TFromOthers FromOthers(const TQuickBodies& quick, int k) const;
    bool FarFromEach(const TQuickBodies& quick, int k) const;
    bool Escaping(const TQuickBodies& quick, int k, bool was) const;

    int count_ = 0;
    TEscapeBounds bounds_;
};
