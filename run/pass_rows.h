// The values of one pass as the state rows show them: pass, t, dt and each
// body's position and velocity. The runner keeps the last pass that --every
// skipped, the Python module the last pass its run ended.
#pragma once

#include <cstdint>
#include <cstring>

#include "run/run.h"

// Moves the value as bytes, which costs a fraction of an x87 load and store.
inline void CopyValue(Extended& to, const Extended& from) { std::memcpy(&to, &from, sizeof(Extended)); }

struct TPassRows {
    std::int64_t Pass = 0;
    Extended SimTime = 0, Dt = 0;
    std::int32_t BodyCount = 0;
    TBodyArray X{}, Y{}, Z{};
    TBodyArray VX{}, VY{}, VZ{};
};

// This may run after every pass, so it copies only what the rows show of
// the bodies that take part.
inline void KeepPassRows(TPassRows& rows, std::int64_t pass, const TRunState& run)
{
    const TBodyState& s = run.State;
    rows.Pass = pass;
    CopyValue(rows.SimTime, run.SimTime);
    CopyValue(rows.Dt, run.Dt);
    rows.BodyCount = s.BodyCount;
    for (int k = 1; k <= s.BodyCount && k <= MaxBodies; ++k) {
        CopyValue(rows.X[k], s.X[k]), CopyValue(rows.Y[k], s.Y[k]), CopyValue(rows.Z[k], s.Z[k]);
        CopyValue(rows.VX[k], s.VX[k]), CopyValue(rows.VY[k], s.VY[k]), CopyValue(rows.VZ[k], s.VZ[k]);
    }
}
