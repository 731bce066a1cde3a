#include "sim/step.h"

Extended ChooseStep(const TBodyState& state, Extended StepDivisor)
{
    return Guarded([&](auto number) { return ChooseStepIn<decltype(number)>(state, StepDivisor); });
}

void AdvanceBody(TBodyState& state, int k, Extended Dt)
{
    // Computed from the old state and stored only once the step is known to
    // be sound, so that a replay starts from the same values.
    const TBodyMotion m = Guarded([&](auto number) { return AdvanceBodyIn<decltype(number)>(state, k, Dt); });
    state.X[k] = m.X;
    state.Y[k] = m.Y;
    state.Z[k] = m.Z;
    state.VX[k] = m.VX;
    state.VY[k] = m.VY;
    state.VZ[k] = m.VZ;
}
