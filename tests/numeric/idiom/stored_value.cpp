// Built twice by the tests. As it stands, a guarded routine computes on the
// stored values as its number type T, and the file compiles. With
// UNWRAPPED_LOAD, the routine takes a stored value out as a plain Extended,
// whose arithmetic a replay on Checked would not check: that must not
// compile.
#include "sim/body_view.h"

Extended SumOfFirstTwo(const TBodyState& state)
{
    return Guarded(
        [](auto bodies) {
#ifdef UNWRAPPED_LOAD
            const Extended x = bodies.X[1];
#else
            const auto x = bodies.X[1];
#endif
            return x + bodies.X[2];
        },
        state);
}
