#include "sim/setup.h"

#include <string>

#include "numeric/checked.h"

BodyCountError::BodyCountError(std::int32_t count)
    : std::runtime_error("A run can take at most " + std::to_string(MaxBodies) + " bodies, not " +
                         std::to_string(count))
{
}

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

// Runs once per run, so every operation is checked as it goes.
void SetUpRun(TBodyState& state, Extended& StepDivisor)
{
    StepDivisor = (Checked(StepDivisor) * 10000).value();
    ToCentreOfMassFrame(state);
}

void ToCentreOfMassFrame(TBodyState& s)
{
    Checked TotalMass = 0, MomentumX = 0, MomentumY = 0, MomentumZ = 0;
    for (int k = 1; k <= s.BodyCount; ++k) {
        MomentumX = Checked(s.VX[k]) * s.Mass[k] + MomentumX;
        MomentumY = Checked(s.VY[k]) * s.Mass[k] + MomentumY;
        MomentumZ = Checked(s.VZ[k]) * s.Mass[k] + MomentumZ;
        TotalMass = Checked(s.Mass[k]) + TotalMass;
    }
    for (int k = 1; k <= s.BodyCount; ++k) s.NegMass[k] = -s.Mass[k];
    for (int k = 1; k <= s.BodyCount; ++k) {
        s.VX[k] = (Checked(s.VX[k]) - MomentumX / TotalMass).value();
        s.VY[k] = (Checked(s.VY[k]) - MomentumY / TotalMass).value();
        s.VZ[k] = (Checked(s.VZ[k]) - MomentumZ / TotalMass).value();
    }
}
