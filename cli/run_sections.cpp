#include "cli/run_sections.h"

#include "cli/run_options.h"
#include "text/number_format.h"
#include "text/stored_fields.h"

namespace {

TRunShape ShapeOfOptions(const TRunOptions& o)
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

void WriteOptionsSection(TStoredLines& out, const TRunOptions& options)
{
    WriteShapeSection(out, ShapeOfOptions(options));
}

std::optional<std::string> ResumeRefusal(const TRunSnapshot& snapshot, const TRunOptions& options,
                                         const std::string& decimalSeparator)
{
    const TRunShape was = ShapeOf(snapshot);
    const TRunShape now = ShapeOfOptions(options);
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
    for (const TShapeField& f : ShapeFields()) {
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
