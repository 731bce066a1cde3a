// A pair's relative motion within the step a pass has just taken, from the
// bodies' start of the step and the acceleration and jerk the step used.
#pragma once

#include <array>

#include "sim/body_state.h"

// The positions and velocities of the bodies as the pass began, and its time.
struct TStepStart {
    TBodyArray X{}, Y{}, Z{}, VX{}, VY{}, VZ{};
    Extended T = 0;
};

// Body j relative to body i.
struct TRelative {
    Extended X = 0, Y = 0, Z = 0, VX = 0, VY = 0, VZ = 0;
};

// A byte copy: no x87 loads and stores, since it runs after every pass.
void KeepStepStart(TStepStart& start, const TBodyState& state, Extended simTime);

// The bodies in double precision, converted once per pass: enough to judge
// thresholds and the sign of x . v pass by pass at little cost, where
// Extended values would go through the slow 80-bit loads and stores of the
// x87 unit for every pair.
struct TQuickBodies {
    std::array<double, MaxBodies + 1> X{}, Y{}, Z{}, VX{}, VY{}, VZ{};
};
void KeepQuickBodies(TQuickBodies& quick, const TBodyState& state);

struct TQuickRelative {
    double X, Y, Z, VX, VY, VZ;
    double R2() const { return ((X * X) + (Y * Y)) + (Z * Z); }
    double Rate() const { return ((X * VX) + (Y * VY)) + (Z * VZ); }
};
inline TQuickRelative QuickRelative(const TQuickBodies& b, int i, int j)
{
    return {b.X[j] - b.X[i], b.Y[j] - b.Y[i], b.Z[j] - b.Z[i], b.VX[j] - b.VX[i], b.VY[j] - b.VY[i], b.VZ[j] - b.VZ[i]};
}

TRelative RelativeNow(const TBodyState& state, int i, int j);

// The pair tau into the step: both bodies moved by the step's own Taylor
// update (the state's AX..JZ are those the step used), so tau = Dt gives the
// state after the pass bit for bit.
TRelative RelativeWithin(const TStepStart& start, const TBodyState& state, int i, int j, Extended tau);

inline Extended SquaredDistance(const TRelative& r) { return ((r.X * r.X) + (r.Y * r.Y)) + (r.Z * r.Z); }

// x . v: negative while the pair closes in.
inline Extended RadialRate(const TRelative& r) { return ((r.X * r.VX) + (r.Y * r.VY)) + (r.Z * r.VZ); }

// The unsigned angle between the relative positions of a and b.
Extended AngleBetween(const TRelative& a, const TRelative& b);

// Where in the step the pair passed its least distance, x . v going from
// negative at the start to 0 or more at the end: the pair there and the time.
struct TLeastDistance {
    TRelative Relative;
    Extended T;
};
TLeastDistance LeastDistanceIn(const TStepStart& start, const TBodyState& state, int i, int j, Extended dt);
