// A sweep: many runs of one base set-up with some fields varied, each run a
// job in a folder of its own under the sweep's output folder.
#pragma once

#include <string>
#include <vector>

#include "setups/setup.h"
#include "sweep/plan.h"

struct TSweep {
    // The base set-up: a set-up file or the name of a built-in one.
    std::string SetupFile, Preset;
    std::vector<TVariation> Variations;
    TCombine Combine = TCombine::Product;
    // Passed to every run as given: --passes, --stop-on, --newtonian, ...
    std::vector<std::string> RunOptions;
    bool KeepCsv = false;  // each job's state rows, diagnostics, pairs and events
    std::string OutDir;
};

// The base set-up, from its file or the built-in library.
TSetup LoadBase(const TSweep& sweep);

// Writes the sweep's definition and one folder per job: its set-up, its
// varied texts and its command line. A job that has finished is left as it
// is; a sweep folder that holds a different sweep is refused.
// Returns the job folders in order.
std::vector<std::string> PlanJobs(const TSweep& sweep);

// The job folders of a planned sweep, in order, and those not finished.
std::vector<std::string> JobFolders(const std::string& outDir);
std::vector<std::string> PendingJobs(const std::string& outDir);

// A job's varied fields ("Edit29") and their texts, in the sweep's order.
std::vector<std::pair<std::string, std::string>> VariedTexts(const std::string& jobDir);
