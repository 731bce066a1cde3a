// A simulation's state as a run state's snapshot (docs/run-state.md): the
// run where it stands still; the runner's sections of a run that writes
// every pass's state rows to standard output and nothing else, so that
// `trajectories-run --resume` goes on from it; and the simulation's own
// section, with what it shows and follows beside the run. Saving, loading,
// copying and pickling all go through these bytes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "archive/snapshot.h"
#include "python/session.h"

constexpr const char* SimulationSectionName = "python.simulation";

// What the Python side knows of a simulation beside its session.
struct TSimulationFacts {
    std::string Label;  // where its set-up came from, for repr
    std::string View;   // as given to Simulation(view=...); "" for none
    bool Events = false;
};

// A view as the runner's --view reads it; std::invalid_argument otherwise.
std::optional<TView> ViewOfText(const std::optional<std::string>& text);

// The snapshot of a simulation that stands still (or was closed);
// std::invalid_argument for one whose run failed, which has no whole state.
TRunSnapshot SimulationSnapshot(const TSession& session, const TSimulationFacts& facts);

struct TResumedSimulation {
    std::unique_ptr<TSession> Session;
    TSimulationFacts Facts;
};

// A simulation that goes on from the snapshot. A snapshot without the
// simulation's section (the runner's) gives one labelled `label`, with no
// view and no events, its pictures black from the snapshot's pass on.
// Throws TStoredFormatError for a section that cannot be read.
TResumedSimulation ResumeSimulation(const TRunSnapshot& snapshot, const std::string& label);

// The same run going on from where `earlier` stands still, with everything
// it shows and follows, but standing exactly at `endTime` after the pass
// that reaches it (TRunFrontEnd::EndTime), or with no such time.
std::unique_ptr<TSession> SimulationEndingAt(const TSession& earlier, std::optional<Extended> endTime);
