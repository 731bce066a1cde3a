// The state rows: a row per body after a pass, as the runner's CSV and the
// Python module's arrays hold them, declared once (text/record_table.h).
#pragma once

#include <cstdint>

#include "run/pass_rows.h"
#include "text/record_table.h"

struct TBodyRow {
    const TPassRows& Rows;
    std::int32_t Body;  // from 1 to Rows.BodyCount
};

TRecordTable<TBodyRow> StateColumns();

// Every body's row of a pass, in the order of the bodies.
template <class Write>
void ForEachBodyRow(const TPassRows& rows, Write write)
{
    for (std::int32_t k = 1; k <= rows.BodyCount && k <= MaxBodies; ++k) write(TBodyRow{rows, k});
}
