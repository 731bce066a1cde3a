// The analysis records, the same for every front end, each declared once
// as a table of its columns (text/record_table.h): what a run conserves at
// a sampled pass, the physics of a pair there, a completed radial period,
// and an event.
#pragma once

#include <cstdint>

#include "analysis/megno.h"
#include "analysis/meter_error.h"
#include "analysis/run_analysis.h"
#include "text/record_table.h"

struct TDiagnosticsRow {
    std::int64_t Pass;
    Extended T;
    const TConservedSample& Sample;
    // The chaos indicators at the same pass (--megno), Absent without.
    TMegnoValues Megno = {};
};

struct TPairRow {
    std::int64_t Pass;
    Extended T;
    const TPairPhysics& Pair;
};

struct TPeriodRow {
    const TRadialPeriod& Period;
    // With --meter-error: the meter's own error from the run at twice the
    // step parameter and the advance extrapolated from it, then the
    // advance the Newtonian twin measured in the same period where it
    // holds (radians); Absent where there is none.
    TMeterError Error = {};
    Extended Newtonian = Absent;
};

TRecordTable<TDiagnosticsRow> DiagnosticsColumns();  // its optional columns: the chaos indicators
TRecordTable<TPairRow> PairColumns();
TRecordTable<TPeriodRow> PrecessionColumns();  // its optional column: the meter's error
TRecordTable<TEvent> EventColumns();

constexpr Extended DegreesPerRadianExact = 180 / Pi;
