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
int RunLocally(const std::string& outDir, const std::vector<std::string>& pending, int jobs, const TTools& tools);

// The signal that stopped RunLocally, or 0.
int StopSignal();

// Writes <out>/sweep.sbatch: one array task per `chunk` jobs of the sweep's
// job list. Returns its path.
std::string WriteSlurmScript(const std::string& outDir, std::size_t jobCount, std::size_t chunk, const TTools& tools,
                             const std::vector<std::string>& sbatchOptions);

// sbatch the script; with `wait`, returns only when the array has ended.
int SubmitSlurm(const std::string& script, bool wait);

// The jobs of array task `task`, `chunk` jobs a task, one after another.
int RunChunk(const std::string& outDir, std::size_t task, std::size_t chunk, const std::string& runner);
