// The energy, momentum and angular momentum of the bodies that take part,
// and how far they have moved from their values right after the set-up.
#pragma once

#include "sim/body_state.h"

struct TConserved {
    // sum of m v^2 / 2 minus, over the pairs, m_i m_j / (r_ij - rs_ij): the
    // quantity the pseudo-Newtonian pair force conserves.
    Extended E = 0;
    Extended PX = 0, PY = 0, PZ = 0;  // sum of m v
    Extended LX = 0, LY = 0, LZ = 0;  // sum of m x cross v
};

// The values right after the set-up, against which errors are measured.
struct TConservedBaseline {
    TConserved At0;
    Extended MomentumScale = 0;         // sum of m |v|, since P itself starts at 0
    Extended AngularMomentumScale = 0;  // sum of m |x| |v|
};

// |L0| below this fraction of the sum of m |x| |v| is the rounding of a
// start whose angular momentum is 0 (the figure-eight's published digits
// leave 1.5e-12): dL is then measured against that sum, as dP is against
// the sum of m |v|.
constexpr Extended SmallAngularMomentum = 1e-6L;

struct TConservedErrors {
    Extended dE = 0;  // (E - E0) / |E0|
    Extended dP = 0;  // |P - P0| / sum of m |v(0)|
    Extended dL = 0;  // |L - L0| / |L0|, or / sum of m |x(0)| |v(0)| when |L0| is small against it
};

struct TConservedSample {
    TConserved Now;
    TConservedErrors Errors;
};

// Every value that cannot be formed (r = rs, an overflow) comes out not
// finite; no fault flag is left behind.
TConservedBaseline BaselineOf(const TBodyState& state);
TConservedSample SampleConserved(const TBodyState& state, const TConservedBaseline& baseline);
