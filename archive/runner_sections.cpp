/*
 * Writes and reads the runner's sections for its options, its outputs and its state rows. Each
 * writer has a reader that asks for the same names in the same order, so a change to one needs the
 * same change in the other. ShapeOf and SnapshotOutputsOf look up their section in the snapshot
 * themselves, while ReadRowsSection works on a reader it is given. Counts come before the things
 * they count, and are limited before they size or index anything.
 */
#include "archive/runner_sections.h"

#include <algorithm>

namespace {

// Apart from the coordinates, because the number of bodies must be known before their values can
// be read.
constexpr TStoredField<TPassRows> PassRowsCount[] = {
    Stored<&TPassRows::Pass>("Pass"),
    Stored<&TPassRows::SimTime>("SimTime"),
    Stored<&TPassRows::Dt>("Dt"),
    Stored<&TPassRows::BodyCount>("BodyCount"),
};
constexpr TStoredField<TPassRows> PassRowsBodies[] = {
    Stored<&TPassRows::X>("X"),   Stored<&TPassRows::Y>("Y"),   Stored<&TPassRows::Z>("Z"),
    Stored<&TPassRows::VX>("VX"), Stored<&TPassRows::VY>("VY"), Stored<&TPassRows::VZ>("VZ"),
};
constexpr TStoredField<TReadoutLine> ReadoutLineFields[] = {
    Stored<&TReadoutLine::X>("X"),
    Stored<&TReadoutLine::Y>("Y"),
    Stored<&TReadoutLine::YOffset>("YOffset"),
    Stored<&TReadoutLine::Colour>("Colour"),
    Stored<&TReadoutLine::Text>("Text"),
};

// Keeps a count within the arrays when writing as well as reading: -1 becomes 0, and anything
// above MaxBodies becomes MaxBodies.
int Bodies(const TPassRows& rows) { return std::clamp<int>(rows.BodyCount, 0, MaxBodies); }

}  // namespace

const std::vector<TShapeField>& ShapeFields()
{
    // Built at the first call, and the order here is the order in the section. "events_found"
    // tells whether events are sought, which three options can ask for, while "events" holds the
    // text of the --events output. The last value is true for the five analysis files alone; the
    // pictures have false although they are outputs too.
    static const std::vector<TShapeField> fields = {
        {Stored<&TRunShape::Mode>("mode"), "--pixels, --readout or a '-' output", false},
        {Stored<&TRunShape::Every>("every"), "--every", false},
        {Stored<&TRunShape::HoldAfter>("hold_after"), "--hold-after", false},
        {Stored<&TRunShape::Newtonian>("newtonian"), "--newtonian", false},
        {Stored<&TRunShape::EscapeRadius>("escape_radius"), "--escape-radius", false},
        {Stored<&TRunShape::FindsEvents>("events_found"), "--events, --summary or --stop-on", false},
        {Stored<&TRunShape::Meter>("meter"), "--precession (the periapsis meter)", false},
        {Stored<&TRunShape::MeterError>("meter_error"), "--meter-error", false},
        {Stored<&TRunShape::Diagnostics>("diagnostics"), "--diagnostics", true},
        {Stored<&TRunShape::Pairs>("pairs"), "--pairs", true},
        {Stored<&TRunShape::Precession>("precession"), "--precession", true},
        {Stored<&TRunShape::Events>("events"), "--events", true},
        {Stored<&TRunShape::Summary>("summary"), "--summary", true},
        {Stored<&TRunShape::Png>("png"), "--png", false},
        {Stored<&TRunShape::Svg>("svg"), "--svg", false},
        {Stored<&TRunShape::Frames>("frames"), "--frames", false},
        {Stored<&TRunShape::FrameEvery>("frame_every"), "--frame-every", false},
    };
    return fields;
}

void WriteShapeSection(TStoredLines& out, const TRunShape& shape)
{
    for (const TShapeField& f : ShapeFields())
        f.Field.Write(out, "runner.options." + std::string(f.Field.Name), shape, 0);
}

TRunShape ShapeOf(const TRunSnapshot& snapshot)
{
    TRunShape shape;
    // The section must end after the last field of the table: lines left over are refused.
    ReadSnapshotSection(snapshot, OptionsSectionName, [&](TStoredLineReader& in) {
        for (const TShapeField& f : ShapeFields())
            f.Field.Read(in, "runner.options." + std::string(f.Field.Name), shape, 0);
    });
    return shape;
}

void WriteOutputsSection(TStoredLines& out, const TSnapshotOutputs& outputs)
{
    out.Integer("runner.outputs.standard_output", outputs.StandardOutput);
    out.Integer("runner.outputs.files", static_cast<std::int64_t>(outputs.Files.size()));
    // The map gives the files sorted by name, "diagnostics" before "events", so the same outputs
    // give the same text whatever order they were added in.
    for (const auto& [name, file] : outputs.Files) {
        out.Text("runner.outputs.file", name);
        out.Text("runner.outputs.file.temporary", file.Temporary);
        out.Integer("runner.outputs.file.length", static_cast<std::int64_t>(file.Length));
        out.Integer("runner.outputs.file.crc32", file.Crc);
    }
}

TSnapshotOutputs SnapshotOutputsOf(const TRunSnapshot& snapshot)
{
    TSnapshotOutputs outputs;
    ReadSnapshotSection(snapshot, OutputsSectionName, [&](TStoredLineReader& in) {
        outputs.StandardOutput = in.Integer("runner.outputs.standard_output", 0, INT64_MAX);
        // The upper limit bounds the loop; it leaves room beyond the five analysis files that the
        // options table marks.
        const std::int64_t files = in.Integer("runner.outputs.files", 0, 16);
        for (std::int64_t n = 0; n < files; ++n) {
            const std::string name = in.Text("runner.outputs.file");
            TEarlierOutput& file = outputs.Files[name];
            file.Temporary = in.Text("runner.outputs.file.temporary");
            file.Length = static_cast<std::uint64_t>(in.Integer("runner.outputs.file.length", 0, INT64_MAX));
            // The range is checked before the value is narrowed, so the cast to 32 bits loses
            // nothing.
            file.Crc = static_cast<std::uint32_t>(in.Integer("runner.outputs.file.crc32", 0, UINT32_MAX));
        }
    });
    return outputs;
}

void WriteRowsSection(TStoredLines& out, const TRowsSection& rows)
{
    out.Integer("runner.rows.countdown", rows.Countdown);
    WriteStoredFields(out, "runner.rows.unwritten.", rows.Unwritten, PassRowsCount);
    WriteStoredFields(out, "runner.rows.unwritten.", rows.Unwritten, PassRowsBodies, Bodies(rows.Unwritten));
    out.Integer("runner.rows.readout", static_cast<std::int64_t>(rows.Readout.size()));
    // Numbered from 1 in the names: the first line's fields begin with "runner.rows.readout.1.",
    // and ReadRowsSection counts in the same way.
    for (std::size_t n = 0; n < rows.Readout.size(); ++n)
        WriteStoredFields(out, "runner.rows.readout." + std::to_string(n + 1) + ".", rows.Readout[n],
                          ReadoutLineFields);
}

TRowsSection ReadRowsSection(TStoredLineReader& in, std::int64_t every)
{
    TRowsSection rows;
    // A run that writes every 10th pass can stand at 1 to 10 passes before its next row; 0 or 11
    // is refused.
    rows.Countdown = in.Integer("runner.rows.countdown", 1, every);
    ReadStoredFields(in, "runner.rows.unwritten.", rows.Unwritten, PassRowsCount);
    // Must come before the coordinates are read: Bodies would quietly cut a larger count down to
    // MaxBodies, and the record would keep a count that its arrays cannot hold.
    if (rows.Unwritten.BodyCount > MaxBodies) in.Fail("runner.rows.unwritten.BodyCount: more bodies than a run has");
    ReadStoredFields(in, "runner.rows.unwritten.", rows.Unwritten, PassRowsBodies, Bodies(rows.Unwritten));
    // The limit applies before the resize, so a damaged count cannot ask for a huge allocation.
    rows.Readout.resize(static_cast<std::size_t>(in.Integer("runner.rows.readout", 0, 1000)));
    for (std::size_t n = 0; n < rows.Readout.size(); ++n)
        ReadStoredFields(in, "runner.rows.readout." + std::to_string(n + 1) + ".", rows.Readout[n], ReadoutLineFields);
    return rows;
}
