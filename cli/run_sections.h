// The runner's own sections of a run's snapshot (docs/run-state.md): the
// options that shape the run and its outputs, and what each output held,
// so that a resumed run is refused when it would not be the same run and
// otherwise goes on with every output where it stood.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "archive/snapshot.h"
#include "files/streamed_file.h"
#include "text/stored_lines.h"

struct TRunOptions;

constexpr const char* RowsSectionName = "runner.rows";
constexpr const char* PicturesSectionName = "runner.pictures";
constexpr const char* SummarySectionName = "runner.summary";
constexpr const char* OutputsSectionName = "runner.outputs";
constexpr const char* OptionsSectionName = "runner.options";

// What the outputs held: the bytes of standard output, and each analysis
// file by its option's name ("diagnostics") with its temporary, length and
// CRC-32.
struct TSnapshotOutputs {
    std::int64_t StandardOutput = 0;
    std::map<std::string, TEarlierOutput> Files;
};
void WriteOutputsSection(TStoredLines& out, const TSnapshotOutputs& outputs);
// Throws TStoredFormatError.
TSnapshotOutputs SnapshotOutputsOf(const TRunSnapshot& snapshot);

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

// Reads the named section with `read`, which must take all of its lines;
// a missing section is refused.
template <class Read>
void ReadSnapshotSection(const TRunSnapshot& snapshot, const char* name, Read read)
{
    const TSnapshotSection* section = snapshot.Section(name);
    if (!section) throw TStoredFormatError(0, std::string("the snapshot has no section '") + name + "'");
    TStoredLineReader in(section->Text, section->FirstLine, snapshot.Format);
    read(in);
    in.ExpectEnd();
}
