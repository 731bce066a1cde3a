// The analysis outputs of trajectories-run: the analysis records as CSV
// files and JSON lines, and the summary of a run.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "analysis/megno.h"
#include "analysis/run_analysis.h"
#include "cli/run_ending.h"
#include "inputs/fields.h"
#include "text/record_table.h"

struct TRunSummary {
    FieldTexts Fields{};
    std::string Separator;
    bool Newtonian = false;
    std::int64_t Passes = 0;
    std::optional<std::int64_t> PassesAsked;  // --passes, if given
    Extended FinalT = 0;
    std::optional<Extended> SmallestStep, LargestStep;
    Extended E0 = 0, FinalE = 0;
    Extended LargestDE = 0, LargestDP = 0, LargestDL = 0;  // over every pass
    std::array<std::int64_t, EventTypeCount> Events{};
    std::optional<TEvent> StopEvent;
    std::optional<std::string> Error;
    TRunEnd Ended;
    double WallSeconds = 0;
    // --megno: the chaos indicators' last values, and the event or
    // overflow that ended them before the run ended, if one did.
    bool Megno = false;
    TMegnoValues MegnoValues{};
    std::optional<TMegnoEnding> MegnoEnding;
};

// The summary's entries, declared once (text/record_table.h): its JSON
// object on a few lines, and what the sweep's table takes from it.
TRecordTable<TRunSummary> SummaryColumns();
// The summary as a JSON object on a few lines.
std::string SummaryText(const TRunSummary& summary);

// "<type> of bodies i and j at t=…, r=…", for the line that reports a stop.
std::string EventDescription(const TEvent& event);
