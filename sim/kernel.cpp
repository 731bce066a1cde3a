#include "sim/kernel.h"

void ComputeAccelJerk(TBodyState& state)
{
    // The outputs are disjoint from the inputs, so a replay rewrites the
    // same values.
    Guarded([](auto bodies) { ComputeAccelJerkIn(bodies); }, state);
}
