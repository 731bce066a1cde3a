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
    // The sizes of the terms each sum is made of, at the start.
    Extended EnergyScale = 0;           // sum of m v^2 / 2 plus sum of m_i m_j / |r_ij - rs_ij|
    Extended MomentumScale = 0;         // sum of m |v|, since P itself starts at 0
    Extended AngularMomentumScale = 0;  // sum of m |x| |v|
};

// One rule for dE and dL: the change is measured against |X0|, or against
// this fraction of the size of X's terms when |X0| is smaller than that
// (max(|X0|, ScaleFraction * scale)), so that a start whose E or L almost
// cancels (a parabolic pair, the figure-eight's L0 = 1.5e-12 left by its
// published digits) does not magnify the rounding, and the measure goes on
// continuously through the threshold. Every built-in set-up that has an
// energy or angular momentum of its own starts above it (|E0| at least 0.13
// of its terms, |L0| at least 0.99).
constexpr Extended ScaleFraction = 0.1L;

struct TConservedErrors {
    Extended dE = 0;  // (E - E0) / max(|E0|, ScaleFraction * energy scale)
    Extended dP = 0;  // |P - P0| / sum of m |v(0)|
    Extended dL = 0;  // |L - L0| / max(|L0|, ScaleFraction * sum of m |x(0)| |v(0)|)
};

// The denominator of that rule; 0 when X0 and its terms are all 0.
Extended ErrorScale(Extended atStart, Extended termsScale);

struct TConservedSample {
    TConserved Now;
    TConservedErrors Errors;
};

// The largest errors over the passes noted so far, kept the cheap way for
// a note after every pass: the change of E and the squared changes of P and
// L, scaled once when asked for. The scales are constants and the square
// root is monotonic, so the result is bit for bit the largest of what
// SampleConserved gives pass by pass.
// A change that cannot be formed is passed over.
struct TLargestErrors {
    Extended E = 0, P2 = 0, L2 = 0;  // the largest |E - E0|, |P - P0|^2, |L - L0|^2
};
void NoteLargestErrors(TLargestErrors& largest, const TBodyState& state, const TConservedBaseline& baseline);
TConservedErrors LargestErrorsOf(const TLargestErrors& largest, const TConservedBaseline& baseline);

// Every value that cannot be formed (r = rs, an overflow) comes out not
// finite; no fault flag is left behind.
TConservedBaseline BaselineOf(const TBodyState& state);
TConservedSample SampleConserved(const TBodyState& state, const TConservedBaseline& baseline);
