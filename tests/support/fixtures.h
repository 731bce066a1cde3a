// Small body states for the tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "sim/body_state.h"

// In the order of a body's input fields: position, velocity, mass.
struct BodySpec {
    Extended x, y, z;
    Extended vx, vy, vz;
    Extended mass;
};

// A state with the given bodies and NegMass filled, velocities untouched.
inline TBodyState MakeState(const std::vector<BodySpec>& bodies)
{
    TBodyState s;
    for (const BodySpec& b : bodies) {
        const int k = ++s.BodyCount;
        s.Mass[k] = b.mass;
        s.NegMass[k] = -b.mass;
        s.X[k] = b.x, s.Y[k] = b.y, s.Z[k] = b.z;
        s.VX[k] = b.vx, s.VY[k] = b.vy, s.VZ[k] = b.vz;
    }
    return s;
}

inline TBodyState MakeState(std::initializer_list<BodySpec> bodies) { return MakeState(std::vector<BodySpec>(bodies)); }

// The message of the FloatError that f throws, or "" when it throws none.
template <class F>
std::string FaultOf(F f)
{
    try {
        f();
        return "";
    } catch (const FloatError& e) {
        return e.what();
    }
}
