// The dynamical state of the bodies of one run.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "numeric/extended.h"

constexpr int MaxBodies = 10;

// Bodies are numbered from 1, so every per-body array is indexed by the body
// number directly; entry 0 is never used.
using TBodyArray = std::array<Extended, MaxBodies + 1>;

// Parallel body arrays. Bodies 1..BodyCount take part; a run starts from an
// all-zero state.
struct TBodyState {
    TBodyArray X{}, Y{}, Z{};
    TBodyArray VX{}, VY{}, VZ{};
    TBodyArray AX{}, AY{}, AZ{};
    TBodyArray JX{}, JY{}, JZ{};
    TBodyArray Mass{};
    TBodyArray NegMass{};
    std::int32_t BodyCount = 0;
    bool Newtonian = false;  // rs = +0 for every pair, as if c were infinite
};

// One body's position and velocity, in a routine's number type.
template <class T>
struct TMotionOf {
    T X = 0, Y = 0, Z = 0;
    T VX = 0, VY = 0, VZ = 0;
};
using TBodyMotion = TMotionOf<Extended>;

inline void SetMotion(TBodyState& s, int k, const TBodyMotion& m)
{
    s.X[k] = m.X, s.Y[k] = m.Y, s.Z[k] = m.Z;
    s.VX[k] = m.VX, s.VY[k] = m.VY, s.VZ[k] = m.VZ;
}

// One body's position and velocity as bytes, to put back unchanged: moving
// them as bytes costs a fraction of an x87 load and store.
struct TMotionBytes {
    unsigned char Column[6][sizeof(Extended)];
};

inline TMotionBytes KeepMotion(const TBodyState& s, int k)
{
    TMotionBytes kept;
    int c = 0;
    for (const TBodyArray* column : {&s.X, &s.Y, &s.Z, &s.VX, &s.VY, &s.VZ})
        std::memcpy(kept.Column[c++], &(*column)[k], sizeof(Extended));
    return kept;
}

inline void RestoreMotion(TBodyState& s, int k, const TMotionBytes& kept)
{
    int c = 0;
    for (TBodyArray* column : {&s.X, &s.Y, &s.Z, &s.VX, &s.VY, &s.VZ})
        std::memcpy(&(*column)[k], kept.Column[c++], sizeof(Extended));
}
