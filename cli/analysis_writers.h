// The analysis outputs of trajectories-run: CSV rows and JSON lines, every
// number with 21 significant digits and a full stop; a value that cannot be
// formed is written "—" in CSV and null in JSON.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "analysis/run_analysis.h"
#include "inputs/fields.h"

void WriteDiagnosticsHeader(std::FILE* out);
void WriteDiagnosticsRow(std::FILE* out, std::int64_t pass, Extended t, const TConservedSample& sample);

void WritePairsHeader(std::FILE* out);
void WritePairRow(std::FILE* out, std::int64_t pass, Extended t, const TPairPhysics& pair);

void WritePrecessionHeader(std::FILE* out);
void WritePrecessionRow(std::FILE* out, const TRadialPeriod& period);

void WriteEventLine(std::FILE* out, const TEvent& event);

struct TRunSummary {
    FieldTexts Fields{};
    std::string Separator;
    bool Newtonian = false;
    std::int64_t Passes = 0;
    Extended FinalT = 0;
    std::optional<Extended> SmallestStep, LargestStep;
    Extended E0 = 0, FinalE = 0;
    Extended LargestDE = 0, LargestDP = 0, LargestDL = 0;  // over the sampled passes
    std::array<std::int64_t, EventTypeCount> Events{};
    std::optional<TEvent> StopEvent;
    std::optional<std::string> Error;
    double WallSeconds = 0;
};

void WriteSummary(std::FILE* out, const TRunSummary& summary);

// "<type> of bodies i and j at t=…, r=…", for the line that reports a stop.
std::string EventDescription(const TEvent& event);
