// What a sweep asks of the Slurm it runs on: the cluster's MaxArraySize,
// the arrays it submitted (slurm/arrays, slurm/submitted), and how their
// tasks stand or ended, as sacct, or scontrol for a cluster that keeps no
// accounting, tells.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// The cluster's MaxArraySize from `scontrol show config`; Slurm's default,
// 1001, when it cannot be read.
std::size_t ClusterMaxArraySize();

// Notes the sweep's scripts, each with its first task in the sweep, and
// the jobs a task runs.
void NoteSlurmArrays(const std::string& outDir, const std::vector<std::string>& scripts, std::size_t maxArraySize,
                     std::size_t chunk);

struct TSlurmArrays {
    std::size_t Chunk = 0;  // 0: the sweep wrote no Slurm arrays
    struct TScript {
        std::size_t FirstTask;
        std::string Path;
    };
    std::vector<TScript> Scripts;
};
TSlurmArrays NotedSlurmArrays(const std::string& outDir);

// Submits a script (only the given indices of its array, if any), notes
// the array's job id with the script's first task, and returns sbatch's
// status. sbatch's answer (the id) goes to standard output; with `wait`
// it returns once the array has ended.
int SubmitArray(const std::string& outDir, const TSlurmArrays::TScript& script, const std::string& indices, bool wait,
                std::string* jobId = nullptr);

// Returns once none of the given Slurm jobs is pending or running.
void WaitForSlurmJobs(const std::vector<std::string>& jobIds);

// The Slurm state of each task of the sweep ("RUNNING", "TIMEOUT",
// "CANCELLED", ...) by its number in the sweep, from the latest array
// submitted for it; empty when Slurm cannot say.
std::map<std::size_t, std::string> SlurmTaskStates(const std::string& outDir);

// A task's state as a failure's reason, or "" for a state that is no
// failure (pending, running, completed).
std::string SlurmFailure(const std::string& state);
