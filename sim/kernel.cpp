#include "sim/kernel.h"

#include <type_traits>

namespace {

template <bool Newtonian, class T>
void Kernel(TWritableBodies<T> bodies)
{
    if constexpr (std::is_same_v<T, Extended>) ComputeAccelJerkByPairs<Newtonian>(bodies);
    else ComputeAccelJerkIn<Newtonian>(bodies);
}

}  // namespace

void ComputeAccelJerk(TBodyState& state)
{
    // The outputs are disjoint from the inputs, so a replay rewrites the
    // same values. At full speed pair by pair; the replay on Checked keeps
    // each ordered pair's formulas, whose order decides the first fault.
    if (state.Newtonian) Guarded([](auto bodies) { Kernel<true>(bodies); }, state);
    else Guarded([](auto bodies) { Kernel<false>(bodies); }, state);
}

void ComputeAccelJerkUnchecked(TBodyState& state)
{
    if (state.Newtonian) ComputeAccelJerkByPairs<true>(TWritableBodies<Extended>(state));
    else ComputeAccelJerkByPairs<false>(TWritableBodies<Extended>(state));
}
