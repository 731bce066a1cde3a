#include "cli/run_sections.h"

#include <vector>

#include "cli/run_options.h"
#include "text/number_format.h"
#include "text/stored_fields.h"

namespace {

// The options whose values shape the run or its outputs, as a record.
struct TRunShape {
    std::int64_t Mode = 0;  // TOutputMode
    std::int64_t Every = 1;
    std::int64_t HoldAfter = 0;  // 0: none
    bool Newtonian = false;      // --newtonian itself; a set-up's switch is in the state
    Extended EscapeRadius = 100;
    bool FindsEvents = false, Meter = false, MeterError = false;
    std::string Diagnostics, Pairs, Precession, Events, Summary;  // "" when not written
    std::string Png, Svg, Frames;
    std::int64_t FrameEvery = 100;
};

// With the option each field stands for, for the messages.
struct TShapeField {
    TStoredField<TRunShape> Field;
    const char* Option;
    bool Output;  // an analysis file, which --restart-outputs may leave out or rename
};

const TShapeField ShapeFields[] = {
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

TRunShape ShapeOf(const TRunOptions& o)
{
    const TAnalysisOptions& a = o.Analysis;
    const TKeepOptions& k = o.Keep;
    TRunShape s;
    s.Mode = static_cast<std::int64_t>(o.Mode);
    s.Every = o.Every;
    s.HoldAfter = o.HoldAfter.value_or(0);
    s.Newtonian = a.Newtonian;
    s.EscapeRadius = a.EscapeRadius.value_or(100);
    s.FindsEvents = a.FindsEvents();
    s.Meter = a.Precession.has_value();
    s.MeterError = a.MeterError;
    s.Diagnostics = a.Diagnostics.value_or(""), s.Pairs = a.Pairs.value_or(""),
    s.Precession = a.Precession.value_or("");
    s.Events = a.Events.value_or(""), s.Summary = a.Summary.value_or("");
    s.Png = k.Png.value_or(""), s.Svg = k.Svg.value_or(""), s.Frames = k.FramesDir.value_or("");
    s.FrameEvery = k.FramePasses();
    return s;
}

// A field's value as the messages quote it.
std::string Shown(const TShapeField& f, const TRunShape& s)
{
    TStoredLines line;
    f.Field.Write(line, "", s, 0);
    std::string text = line.Lines().substr(1, line.Lines().size() - 2);
    if (text == "\"\"") return "none";
    const std::size_t blank = text.find(' ');
    // An Extended shows its digits, not its bits.
    return text.find(':') == 4 && blank != std::string::npos ? text.substr(blank + 1) : text;
}

std::string ViewText(const TView& v) { return ViewName(v); }

// A snapshot of format 1 holds the periapsis meter, the rows, the pictures
// and the outputs as this version has them, but not the state of the events
// as they are now judged, nor what dE is measured by and the summary's
// largest errors over every pass; and its precession file with
// --meter-error has the columns of one estimate only.
std::optional<std::string> Format1Refusal(const TRunShape& now, bool restartOutputs)
{
    const std::string written = "it was written before ";
    const std::string format = " (format 1): ";
    if (now.FindsEvents)
        return written + "the escape rule changed" + format +
               "events (--events, --summary, --stop-on) cannot be resumed exactly";
    if (!now.Diagnostics.empty())
        return written + "dE was measured against the size of the energy's terms" + format +
               "--diagnostics cannot be resumed exactly";
    if (now.MeterError && !restartOutputs)
        return written + "the meter's error came from a run at twice the step parameter" + format +
               "the precession rows of --meter-error cannot go on from it (--restart-outputs starts them afresh)";
    return std::nullopt;
}

}  // namespace

void WriteOutputsSection(TStoredLines& out, const TSnapshotOutputs& outputs)
{
    out.Integer("runner.outputs.standard_output", outputs.StandardOutput);
    out.Integer("runner.outputs.files", static_cast<std::int64_t>(outputs.Files.size()));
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
        const std::int64_t files = in.Integer("runner.outputs.files", 0, 16);
        for (std::int64_t n = 0; n < files; ++n) {
            const std::string name = in.Text("runner.outputs.file");
            TEarlierOutput& file = outputs.Files[name];
            file.Temporary = in.Text("runner.outputs.file.temporary");
            file.Length = static_cast<std::uint64_t>(in.Integer("runner.outputs.file.length", 0, INT64_MAX));
            file.Crc = static_cast<std::uint32_t>(in.Integer("runner.outputs.file.crc32", 0, UINT32_MAX));
        }
    });
    return outputs;
}

void WriteOptionsSection(TStoredLines& out, const TRunOptions& options)
{
    const TRunShape shape = ShapeOf(options);
    for (const TShapeField& f : ShapeFields)
        f.Field.Write(out, "runner.options." + std::string(f.Field.Name), shape, 0);
}

std::optional<std::string> ResumeRefusal(const TRunSnapshot& snapshot, const TRunOptions& options,
                                         const std::string& decimalSeparator)
{
    TRunShape was;
    ReadSnapshotSection(snapshot, OptionsSectionName, [&](TStoredLineReader& in) {
        for (const TShapeField& f : ShapeFields)
            f.Field.Read(in, "runner.options." + std::string(f.Field.Name), was, 0);
    });
    const TRunShape now = ShapeOf(options);
    const std::string theirs = "the checkpoint's run has ";
    if (snapshot.Origin.DecimalSeparator != decimalSeparator)
        return "--decimal-separator: " + theirs + "'" + snapshot.Origin.DecimalSeparator + "', this one '" +
               decimalSeparator + "'";
    const TPlotFrame& frame = snapshot.Run.Frame;
    if (frame.Right != options.Width || frame.Bottom != options.Height)
        return "--size: " + theirs + std::to_string(frame.Right) + "x" + std::to_string(frame.Bottom) + ", this one " +
               std::to_string(options.Width) + "x" + std::to_string(options.Height);
    const TView& view = snapshot.Origin.View;
    const TView& given = options.Keep.View;
    if (view.Kind != given.Kind || view.Body != given.Body || !(view.Zoom == given.Zoom))
        return "--view, --scale or --centre: " + theirs + ViewText(view) + ", this one " + ViewText(given);
    for (const TShapeField& f : ShapeFields) {
        if (f.Output && options.State.RestartOutputs) continue;
        if (Shown(f, was) != Shown(f, now))
            return std::string(f.Option) + ": " + theirs + Shown(f, was) + ", this one " + Shown(f, now);
    }
    // The summary's largest errors are followed only while it is asked for,
    // so --restart-outputs may leave it out or rename it but not add it.
    if (was.Summary.empty() && !now.Summary.empty())
        return "--summary: the checkpoint's run has none, and so no largest errors of the passes before it";
    if (snapshot.Format == 1) return Format1Refusal(now, options.State.RestartOutputs);
    return std::nullopt;
}
