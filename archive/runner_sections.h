// The runner's sections of a run's snapshot (docs/run-state.md): the
// options that shape the run and its outputs, what each output held and
// where the state rows and the read-out stood. The runner writes them for
// its own runs; the window writes them for its runs too, as the runner's
// run with its default options would have them, so that either program
// goes on from the other's checkpoint.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "archive/snapshot.h"
#include "display/readout.h"
#include "files/streamed_file.h"
#include "run/pass_rows.h"
#include "text/stored_fields.h"
#include "text/stored_lines.h"

constexpr const char* RowsSectionName = "runner.rows";
constexpr const char* PicturesSectionName = "runner.pictures";
constexpr const char* SummarySectionName = "runner.summary";
constexpr const char* OutputsSectionName = "runner.outputs";
constexpr const char* OptionsSectionName = "runner.options";

// The options whose values shape the run or its outputs, as a record; the
// defaults are the runner's own (state rows of every pass on standard
// output and nothing else).
struct TRunShape {
    std::int64_t Mode = 0;  // 0 state rows, 1 --pixels, 2 --readout, 3 an output given '-'
    std::int64_t Every = 1;
    std::int64_t HoldAfter = 0;  // 0: none
    bool Newtonian = false;      // --newtonian itself; a set-up's switch is in the state
    Extended EscapeRadius = 100;
    bool FindsEvents = false, Meter = false, MeterError = false;
    std::string Diagnostics, Pairs, Precession, Events, Summary;  // "" when not written
    std::string Png, Svg, Frames;
    std::int64_t FrameEvery = 100;
};

// Each field with the option it stands for, for the messages.
struct TShapeField {
    TStoredField<TRunShape> Field;
    const char* Option;
    bool Output;  // an analysis file, which --restart-outputs may leave out or rename
};
const std::vector<TShapeField>& ShapeFields();

void WriteShapeSection(TStoredLines& out, const TRunShape& shape);
// Throws TStoredFormatError, also when the snapshot has no such section.
TRunShape ShapeOf(const TRunSnapshot& snapshot);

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

// Where the state rows stand: passes to the next row of --every, the last
// pass whose rows it skipped, and the read-out last shown.
struct TRowsSection {
    std::int64_t Countdown = 1;
    TPassRows Unwritten{};
    std::vector<TReadoutLine> Readout;
};
void WriteRowsSection(TStoredLines& out, const TRowsSection& rows);
// `every`: the largest countdown the run may have.
TRowsSection ReadRowsSection(TStoredLineReader& in, std::int64_t every);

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
