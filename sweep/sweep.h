// A sweep: many runs of one base set-up with some fields varied, each run a
// job in a folder of its own under the sweep's output folder.
#pragma once

#include <string>
#include <vector>

#include "setups/setup.h"
#include "sweep/lock.h"
#include "sweep/plan.h"

struct TSweep {
    // The base set-up: a set-up file or the name of a built-in one.
    std::string SetupFile, Preset;
    std::vector<TVariation> Variations;
    TCombine Combine = TCombine::Product;
    // Passed to every run as given: --passes, --stop-on, --newtonian, ...
    std::vector<std::string> RunOptions;
    bool KeepCsv = false;  // each job's state rows, diagnostics, pairs and events
    // Each job keeps a checkpoint every this many passes and on a stop
    // signal, and goes on from it when run again; 0 for none.
    std::size_t CheckpointEvery = 0;
    std::string OutDir;
};

// The runner's arguments for a job of the sweep, run in the job's folder.
std::vector<std::string> JobArguments(const TSweep& sweep);

// The base set-up, from its file or the built-in library.
TSetup LoadBase(const TSweep& sweep);

// Refuses a sweep folder that another sweep or gather works in, and one to
// start a sweep in (`starting`) that holds files but no sweep; the lock
// holds off others until it goes.
TLock LockSweepFolder(const std::string& outDir, bool starting);

// Writes the sweep's definition, its base set-up and one folder per job: its
// set-up, its varied texts and its command line for the given runner. A job
// that has finished is left as it is; a sweep folder that holds a different
// sweep, or began with another base set-up, is refused.
// Returns the job folders in order.
std::vector<std::string> PlanJobs(const TSweep& sweep, const std::string& runner);

// The names of the jobs the sweep in `outDir` planned, in order, and the
// folder of one.
std::vector<std::string> PlannedJobNames(const std::string& outDir);
std::string JobFolder(const std::string& outDir, const std::string& name);

// The job folders of a planned sweep, in order, and those not finished.
std::vector<std::string> JobFolders(const std::string& outDir);
std::vector<std::string> PendingJobs(const std::string& outDir);

// What stands in the sweep's jobs folder that is no job of it.
std::vector<std::string> UnplannedEntries(const std::string& outDir);

// A job's varied fields ("Edit29") and their texts, in the sweep's order.
// Throws SweepError when its file is damaged or not a regular file.
std::vector<std::pair<std::string, std::string>> VariedTexts(const std::string& jobDir);
