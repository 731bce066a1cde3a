// Submitting a sweep's Slurm arrays, and running its failed jobs again.
#pragma once

#include <string>
#include <vector>

#include "sweep/executors.h"
#include "sweep/status.h"

// sbatch every array the sweep wrote; with `wait`, returns once they have
// all ended. 0, or the status of the first sbatch that failed (with one
// array and `wait`, sbatch --wait's: the array's).
int SubmitSlurmArrays(const std::string& outDir, bool wait);

// Runs the failed jobs again: a sweep that went to Slurm submits the tasks
// that hold them, each array with only those of its indices; another runs
// them here, `jobs` at a time. False when they could not all be run or
// submitted.
bool RetryFailed(const std::string& outDir, const std::vector<TJobProgress>& progress, int jobs, const TTools& tools);
