// The window's run states: a checkpoint of a paused run, in the format and
// through the writer of trajectories-run --checkpoint (docs/run-state.md),
// with the runner's sections as its run with the default options would
// have them, so that trajectories-run --resume goes on from it; and the
// snapshot a checkpoint or an archive holds, for the window to go on from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/snapshot.h"
#include "display/readout.h"

// A paused run as the window holds it: where it came from, the pass it
// stands at, its state and the read-out it shows.
TRunSnapshot WindowSnapshot(const TRunOrigin& origin, std::int64_t pass, const TRunState& run,
                            const std::vector<TReadoutLine>& readout);

// Writes the checkpoint whole or not at all: a failed write leaves an older
// file of that name as it was. Throws std::runtime_error naming the file
// and the reason.
void SaveRunState(const std::string& path, const TRunSnapshot& snapshot);

// A run the window can go on with: the snapshot of a checkpoint, or an
// archive's last, and the read-out it showed (none when its file keeps
// none). Throws std::runtime_error naming the file, the reason and where,
// for a file that is damaged, cut short, foreign or of a newer version, and
// for a run drawn in a larger client area than `width` x `height`.
struct TContinuedRun {
    TRunSnapshot Snapshot;
    std::vector<TReadoutLine> Readout;
};
TContinuedRun ReadRunState(const std::string& path, int width, int height);
