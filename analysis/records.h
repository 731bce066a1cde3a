// The analysis as text records, the same for every front end: CSV rows and
// JSON objects, every number with 21 significant digits and a full stop, a
// value that cannot be formed as "—" in CSV and null in JSON.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/meter_error.h"
#include "analysis/run_analysis.h"

std::string CsvNumber(Extended v);
// null for a value that cannot be formed; beyond the range of double, the
// digits as a JSON string.
std::string JsonNumber(Extended v);

extern const char* const DiagnosticsHeader;  // each header ends with a newline
std::string DiagnosticsRecord(std::int64_t pass, Extended t, const TConservedSample& sample);

extern const char* const PairsHeader;
std::string PairRecord(std::int64_t pass, Extended t, const TPairPhysics& pair);

extern const char* const PrecessionHeader;
std::string PrecessionRecord(const TRadialPeriod& period);
// The same with the meter's own error: the two-step estimate and the
// advance extrapolated from it, then the Newtonian twin's reading in the
// same period where it holds (radians in, degrees out; absent as "—").
extern const char* const PrecessionWithErrorHeader;
std::string PrecessionRecordWithError(const TRadialPeriod& period, const TMeterError& error, Extended newtonian);

std::string EventRecord(const TEvent& event);  // one JSON object

constexpr Extended DegreesPerRadianExact = 180 / Pi;
