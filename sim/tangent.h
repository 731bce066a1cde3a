// The variational equations of the kernel's force: how a small change of
// every body's position and velocity (a tangent vector) accelerates along
// the bodies' motion, and its jerk, so that it can be carried with the
// bodies by their own Taylor update. The derivation of the formulas is in
// docs/chaos-indicators.md.
#pragma once

#include "sim/body_state.h"

// A tangent vector: a change (dx, dv) of every body's position and
// velocity.
struct TTangent {
    TBodyArray X{}, Y{}, Z{}, VX{}, VY{}, VZ{};
};

// Its acceleration and jerk: da = J dx, with J the Jacobian of the
// kernel's accelerations by the positions, and dj = (dJ/dt) dx + J dv, the
// time derivative of da along the motion, which is also the change of the
// kernel's jerk.
// ComputeTangentRates sets them, so they start unset.
struct TTangentRates {
    TBodyArray AX, AY, AZ, JX, JY, JZ;
};

// The rates of `tangent` at the positions and velocities of `bodies`, with
// rs as the kernel forms it (from the heavier mass, +0 in a Newtonian run).
// Overwrites the entries of bodies 1..BodyCount. Each pair is formed once:
// its two bodies' terms are opposite, weighted by the other body's mass.
// Plain Extended arithmetic: a caller that must not fault checks the
// results.
void ComputeTangentRates(const TBodyState& bodies, const TTangent& tangent, TTangentRates& rates);

// The tangent `from` one step of dt on, into `to`, by the bodies' Taylor
// update: positions to third order with the velocities from before the
// step, velocities to second order. Returns SquaredNorm(to).
Extended AdvanceTangent(const TTangent& from, const TTangentRates& rates, int bodyCount, Extended dt, TTangent& to);

// |(dx, dv)|^2, the sum over the bodies in order of x, y, z, vx, vy, vz.
Extended SquaredNorm(const TTangent& tangent, int bodyCount);
