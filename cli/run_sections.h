// The runner's own sections of a run's snapshot (docs/run-state.md), from
// its options: a resumed run is refused when it would not be the same run
// and otherwise goes on with every output where it stood.
#pragma once

#include <optional>
#include <string>

#include "archive/runner_sections.h"

struct TRunOptions;

// The options of the run that wrote the snapshot, as a run resumed from it
// must have them.
void WriteOptionsSection(TStoredLines& out, const TRunOptions& options);

// Why the options cannot resume the snapshot's run (the first difference
// that would change the run or leave an output without its earlier part,
// or an observer that a snapshot of an earlier format does not hold as
// this version has it), or nothing. Throws TStoredFormatError for a section
// that cannot be read.
std::optional<std::string> ResumeRefusal(const TRunSnapshot& snapshot, const TRunOptions& options,
                                         const std::string& decimalSeparator);
