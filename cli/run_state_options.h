// trajectories-run's options for keeping a run's state and going on from
// it: checkpoints, archives, resuming, and ending at a simulated time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "numeric/extended.h"

struct TRunStateOptions {
    std::optional<std::string> Checkpoint;
    std::optional<std::int64_t> CheckpointEvery;
    std::optional<std::string> Archive;
    std::optional<std::int64_t> ArchiveEvery;
    std::optional<std::string> Resume;
    std::optional<std::int64_t> AtPass;
    std::optional<Extended> AtTime;
    bool RestartOutputs = false;
    std::optional<Extended> Until;       // the first pass whose time reaches it is the last
    std::optional<Extended> StopAtTime;  // the run ends exactly there

    bool Keeps() const { return Checkpoint || Archive; }
    // The time the run ends at, exactly or by its first pass beyond.
    std::optional<Extended> EndsAt() const { return StopAtTime ? StopAtTime : Until; }
};

struct TRunOptions;

// The options that do not go together, and what --at-pass and --at-time
// stand for (--passes, --stop-at-time); throws UsageError.
void CheckRunStateOptions(TRunOptions& options);

// Whether the time t has reached the end time: t >= end for an end ahead
// (end > 0), t <= end for one behind.
bool TimeReached(Extended t, Extended end);
