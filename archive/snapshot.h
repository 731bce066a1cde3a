// The snapshot of a run: everything it needs to go on from the end of a
// pass exactly as it would have gone on, and where it came from, so that a
// snapshot can be checked against the run it is resumed into. Written and
// read as text (docs/run-state.md) by one table of fields per record.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/view.h"
#include "inputs/fields.h"
#include "run/run.h"
#include "text/stored_lines.h"

// What the run was started from. The Newtonian switch is the state's own
// (TBodyState::Newtonian) and the client size is the plot frame's (Right,
// Bottom): each fact is stored once.
struct TRunOrigin {
    FieldTexts Texts{};
    std::string DecimalSeparator;
    TView View;  // how the front end drew the trails; no part of the run
};

// The state of one observer that follows the run (the analysis, the
// runner's rows and pictures), as the lines its own field tables write.
struct TSnapshotSection {
    std::string Name;
    std::string Text;            // whole lines
    std::int64_t FirstLine = 0;  // in the file it was read from, for messages; 0 when made in memory
};

struct TRunSnapshot {
    // The version of the format of the file it was read from (the latest
    // for one made by this run): its sections are read as that version has
    // them.
    int Format = LatestStoredFormat;
    TRunOrigin Origin;
    std::int64_t Pass = 0;  // the run stands at the end of this pass (0: right after the set-up)
    TRunState Run{};
    std::vector<TSnapshotSection> Sections;

    const TSnapshotSection* Section(std::string_view name) const;
};

// The snapshot's lines, as they stand in a file between its block's header
// and its checksum.
std::string SnapshotText(const TRunSnapshot& snapshot);

// Reads what SnapshotText writes, strictly: a line out of place, a value
// that cannot be, or anything after the last section is refused with its
// line (`firstLine` numbers the text's first line) as TStoredFormatError.
// The snapshot's own fields are the same in every format; its sections are
// kept as the `format` of the file has them.
TRunSnapshot SnapshotFromText(std::string_view text, std::int64_t firstLine, int format = LatestStoredFormat);

// The continuation of the run that the snapshot holds.
TRunContinuation ContinuationOf(const TRunSnapshot& snapshot);
