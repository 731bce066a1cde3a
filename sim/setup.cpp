/*
 * Brings a run from its read inputs to the state the first pass starts from. PlaceInputs stores
 * them unchanged, then SetUpRun scales the step divisor and shifts the velocities so that total
 * momentum vanishes up to rounding. SetUpRun multiplies the divisor in place, so it must run once
 * per placement.
 */
#include "sim/setup.h"

#include <array>
#include <string>
#include <utility>

#include "sim/body_view.h"

BodyCountError::BodyCountError(std::int32_t count)
    : std::runtime_error("A run can take at most " + std::to_string(MaxBodies) + " bodies, not " +
                         std::to_string(count))
{}

void PlaceInputs(const TRunInputs& in, TBodyState& state, Extended& StepDivisor)
{
    if (in.BodyCount > MaxBodies) throw BodyCountError(in.BodyCount);
    state.BodyCount = in.BodyCount;
    for (int b = 1; b <= InputBodies; ++b) {
        const TBodyInput& body = in.Body[b];
        SetMotion(state, b, {body.X, body.Y, body.Z, body.VX, body.VY, body.VZ});
        state.Mass[b] = body.Mass;
    }
    StepDivisor = in.StepParameter;
}

namespace {

// P = sum of m_k v_k and M = sum of m_k, in ascending k.
template <class T>
struct TMomentumOf {
    T X = 0, Y = 0, Z = 0, Mass = 0;
};

template <class T>
TMomentumOf<T> TotalMomentumIn(TBodies<T> s)
{
    TMomentumOf<T> P;
    for (int k = 1; k <= s.BodyCount; ++k) {
        P.X = s.VX[k] * s.Mass[k] + P.X;
        P.Y = s.VY[k] * s.Mass[k] + P.Y;
        P.Z = s.VZ[k] * s.Mass[k] + P.Z;
        P.Mass = s.Mass[k] + P.Mass;
    }
    return P;
}

// v_k - P / M, the centre-of-mass velocity divided out anew for each
// component of each body.
template <class T>
std::array<T, 3> VelocityInCentreOfMassFrameIn(TBodies<T> s, int k, T PX, T PY, T PZ, T M)
{
    return {s.VX[k] - PX / M, s.VY[k] - PY / M, s.VZ[k] - PZ / M};
}

}  // namespace

void SetUpRun(TBodyState& state, Extended& StepDivisor)
{
    StepDivisor = Guarded([](auto parameter) { return parameter * 10000; }, StepDivisor);
    ToCentreOfMassFrame(state);
}

void ToCentreOfMassFrame(TBodyState& s)
{
    // The sums are complete before any velocity changes, so every body is shifted by the same
    // amount. With masses 1, 1 and 0.000005 and VY of -0.5, 0.5 and 1, P.Y is 0.000005 and each VY
    // drops by about 0.0000025.
    const TMomentumOf<Extended> P = Guarded([](auto bodies) { return TotalMomentumIn(bodies); }, std::as_const(s));
    // The force kernel reads NegMass, not Mass, for its attraction, so this must be filled before
    // the first pass.
    for (int k = 1; k <= s.BodyCount; ++k) s.NegMass[k] = -s.Mass[k];
    for (int k = 1; k <= s.BodyCount; ++k) {
        // Stored body by body, as each one is known to be sound.
        const auto [VX, VY, VZ] =
            Guarded([](auto bodies, int body, auto PX, auto PY, auto PZ,
                       auto M) { return VelocityInCentreOfMassFrameIn(bodies, body, PX, PY, PZ, M); },
                    std::as_const(s), k, P.X, P.Y, P.Z, P.Mass);
        s.VX[k] = VX, s.VY[k] = VY, s.VZ[k] = VZ;
    }
}
