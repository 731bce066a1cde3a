#include "sim/step.h"

Extended ChooseStep(const TBodyState& state, Extended StepDivisor)
{
    return Guarded([&](auto number) { return ChooseStepIn<decltype(number)>(state, StepDivisor); });
}

void AdvanceBody(TBodyState& state, int k, Extended Dt)
{
    // Computed from the old state and stored only once the step is known to
    // be sound, so that a replay starts from the same values.
    SetMotion(state, k, Guarded([&](auto number) { return AdvanceBodyIn<decltype(number)>(state, k, Dt); }));
}
