#include "sim/kernel.h"

void ComputeAccelJerk(TBodyState& state)
{
    // The outputs are disjoint from the inputs, so a replay rewrites the
    // same values.
    if (state.Newtonian) Guarded([](auto bodies) { ComputeAccelJerkIn<true>(bodies); }, state);
    else Guarded([](auto bodies) { ComputeAccelJerkIn<false>(bodies); }, state);
}

void ComputeAccelJerkUnchecked(TBodyState& state)
{
    if (state.Newtonian) ComputeAccelJerkIn<true>(TWritableBodies<Extended>(state));
    else ComputeAccelJerkIn<false>(TWritableBodies<Extended>(state));
}
