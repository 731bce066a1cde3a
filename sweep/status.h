// How a sweep's jobs stand: finished, running, waiting to start, resumable
// from a checkpoint, or failed (with Slurm's reason, or the job's message),
// each with the passes done of the passes asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TJobProgress {
    std::string Folder;
    std::string State;  // "finished", "running", "waiting", "resumable", "failed"
    std::int64_t PassesDone = 0, PassesAsked = 0;
    std::string Reason;    // a failure's: TIMEOUT, OUT_OF_MEMORY, NODE_FAIL, CANCELLED, ..., or the job's message
    std::size_t Task = 0;  // the Slurm array task that runs it
};

std::vector<TJobProgress> SweepProgress(const std::string& outDir);

// One line at a glance: the count of each state, the share of the passes
// done and an estimate of the time left.
std::string ProgressLine(const std::string& outDir, const std::vector<TJobProgress>& jobs);

// A column of the status table, declared once: its name, a line of
// meaning, and its cell for a job.
struct TStatusColumn {
    const char* Name;
    const char* Meaning;
    std::string (*Cell)(const TJobProgress& job);
};
const std::vector<TStatusColumn>& StatusColumns();

// The table as CSV, a row per job.
std::string ProgressTable(const std::vector<TJobProgress>& jobs);
