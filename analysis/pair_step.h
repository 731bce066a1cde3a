// A pair's relative motion within the step a pass has just taken, from the
// bodies' start of the step and the acceleration and jerk the step used.
#pragma once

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

void KeepStepStart(TStepStart& start, const TBodyState& state, Extended simTime);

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

// Where in the step the pair passed its least distance: x . v goes from
// negative at the start to 0 or more at the end. Returns tau, 0..Dt.
Extended LeastDistanceWithin(const TStepStart& start, const TBodyState& state, int i, int j, Extended dt);
