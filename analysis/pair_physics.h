// The relative motion of a pair under the pseudo-Newtonian force: what stays
// constant for an isolated pair where the osculating Kepler elements swing.
#pragma once

#include "sim/body_state.h"

// One pair (I < J), from the state as it stands: body J relative to body I,
// mu = m_I + m_J. Whatever cannot be formed or does not apply is not finite.
struct TPairPhysics {
    int I = 0, J = 0;
    Extended Mu = 0;
    Extended Rs = 0;               // from the heavier mass, exactly as the kernel forms it
    Extended Isco = 0;             // 3 rs, the innermost stable circular orbit
    Extended MarginallyBound = 0;  // 2 rs
    Extended R = 0, ROverRs = 0;
    Extended Eps = 0;                                    // |v|^2 / 2 - mu / (r - rs)
    Extended Ell = 0;                                    // |x cross v|
    Extended Rp = 0, Ra = 0;                             // turning points of a pair bound in its potential well
    Extended ApsA = 0, ApsE = 0;                         // (rp + ra) / 2 and (ra - rp) / (ra + rp)
    Extended KeplerA = 0, KeplerE = 0, Inclination = 0;  // as the read-out computes them
};

TPairPhysics PairPhysicsOf(const TBodyState& state, int i, int j);

// The effective potential l^2 / (2 r^2) - mu / (r - rs) of a pair with
// rs >= 0: its barrier top (a maximum between rs and 3 rs; 0 when rs = 0)
// and the bottom of its well (a minimum beyond 3 rs). Neither exists when
// l^2 <= 27 mu rs / 4: nothing stops a fall.
struct TEffectivePotential {
    bool HasWell = false;
    Extended BarrierTop = 0, WellBottom = 0;
};
TEffectivePotential EffectivePotentialOf(Extended mu, Extended rs, Extended ell);

// The turning points rp < ra of a pair with energy eps < 0 bound in the well
// (eps between the bottom of the well and the top of the barrier), found by
// bisection in Extended; both not finite otherwise.
struct TTurningPoints {
    Extended Rp, Ra;
};
TTurningPoints TurningPointsOf(Extended mu, Extended rs, Extended eps, Extended ell);
