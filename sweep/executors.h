// Where a sweep's jobs run: on this machine's cores through GNU parallel, or
// on a cluster as a Slurm job array. Neither is a scheduler of our own: each
// job is one `trajectories-sweep run-job FOLDER`, which skips a finished job.
#pragma once

#include <string>
#include <vector>

// Runs a program with these arguments and returns its exit status (128 +
// the signal that ended it); refuses one that is not installed.
int RunCommand(const std::vector<std::string>& command);

struct TTools {
    std::string Self;    // this program, as the executors call it back
    std::string Runner;  // trajectories-run
};

// Runs the pending jobs, `jobs` at a time, with a progress bar and an
// estimate of the time left on standard error. Returns parallel's status:
// 0 when every job finished. SIGINT, SIGTERM or SIGHUP meanwhile end the
// running jobs, and then StopSignal() names the signal.
// With `progress`, where standard error is no terminal, a line each time
// more jobs have finished.
int RunLocally(const std::string& outDir, const std::vector<std::string>& pending, int jobs, const TTools& tools,
               bool progress = false);

// The signal that stopped RunLocally, or 0.
int StopSignal();

// What a cluster allows a job array, and what a sweep's tasks ask of Slurm
// before their time limit.
struct TSlurmLimits {
    // Tasks of one array at most: the cluster's MaxArraySize, whose indices
    // run from 0 to one less.
    std::size_t MaxArraySize = 1001;
    // Seconds before the time limit at which a task is warned with SIGUSR1
    // and requeued, to go on from its jobs' checkpoints; 0 for neither.
    std::size_t RequeueBefore = 0;
};

// Writes the sweep's job arrays, one array task per `chunk` jobs of the
// sweep's job list: <out>/sweep.sbatch when one array holds every task,
// else <out>/sweep-1.sbatch, sweep-2.sbatch, ..., each with at most
// MaxArraySize tasks, whose tasks keep their numbers in the whole sweep
// (their outputs slurm/task-N.out). Returns their paths, in the order of
// their tasks.
std::vector<std::string> WriteSlurmScripts(const std::string& outDir, std::size_t jobCount, std::size_t chunk,
                                           const TTools& tools, const std::vector<std::string>& sbatchOptions,
                                           const TSlurmLimits& limits = {});

// The jobs of array task `task`, `chunk` jobs a task, one after another.
// With `requeueOnWarning`, SIGUSR1 requeues the Slurm job that runs them.
int RunChunk(const std::string& outDir, std::size_t task, std::size_t chunk, const std::string& runner,
             bool requeueOnWarning = false);
