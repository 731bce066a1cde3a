/*
 * Turns a run's snapshot into text and back. The fixed part comes first, from the pass and the
 * origin to the screen points, then the named sections as blocks of known length. The reader
 * follows the writer's order exactly, and it needs the body count before the pairs because that
 * count decides how many pair values follow. Sections are kept as plain text for readers of their
 * own, each with the number of its first line so that a later error can name the right place.
 */
#include "archive/snapshot.h"

#include <algorithm>

#include "archive/run_state_fields.h"
#include "text/number_format.h"

namespace {

// In the order of TView::TKind: the writer indexes this table with the kind, and the reader turns
// the position found back into one. A kind added or moved there needs the same here.
constexpr const char* kViewKinds[] = {"none", "centre-of-mass", "body"};

std::string FieldName(int number) { return "origin.Edit" + std::to_string(number); }

void WriteOrigin(TStoredLines& out, const TRunOrigin& o)
{
    // The names count from 1 and the array from 0, so "origin.Edit1" holds Texts[0].
    for (int n = 1; n <= FieldCount; ++n) out.Text(FieldName(n), o.Texts[n - 1]);
    out.Text("origin.DecimalSeparator", o.DecimalSeparator);
    out.Text("origin.view", kViewKinds[static_cast<int>(o.View.Kind)]);
    out.Integer("origin.view.Body", o.View.Body);
    WriteStoredFields(out, "origin.view.zoom.", o.View.Zoom, RunStateTables().Zoom);
}

TRunOrigin ReadOrigin(TStoredLineReader& in)
{
    TRunOrigin o;
    for (int n = 1; n <= FieldCount; ++n) o.Texts[n - 1] = in.Text(FieldName(n));
    o.DecimalSeparator = in.Text("origin.DecimalSeparator");
    const std::string kind = in.Text("origin.view");
    const auto* found = std::find(std::begin(kViewKinds), std::end(kViewKinds), kind);
    if (found == std::end(kViewKinds)) in.Fail("origin.view: no view '" + kind + "'");
    o.View.Kind = static_cast<TView::TKind>(found - std::begin(kViewKinds));
    const bool ofBody = o.View.Kind == TView::TKind::Body;
    // A view of a body needs a body from 1 to MaxBodies; for the other kinds the number must be 0,
    // the one value the range then allows.
    o.View.Body = static_cast<int>(in.Integer("origin.view.Body", ofBody ? 1 : 0, ofBody ? MaxBodies : 0));
    ReadStoredFields(in, "origin.view.zoom.", o.View.Zoom, RunStateTables().Zoom);
    // Written as a negation so that a scale that is not a number is refused as well.
    if (!(o.View.Zoom.Scale > 0)) in.Fail("origin.view.zoom.Scale: a zoom's scale is positive");
    return o;
}

// The pairs the run can have written: those of bodies 1..BodyCount.
int PairedBodies(const TBodyState& s) { return std::clamp<int>(s.BodyCount, 0, MaxBodies); }

// What no run can hold is refused, so that the run that goes on from the
// snapshot never reads beyond its arrays or meets a frame it never had.
void CheckRun(TStoredLineReader& in, const TRunState& run)
{
    if (run.State.BodyCount > MaxBodies)
        in.Fail("body.BodyCount: a run can take at most " + std::to_string(MaxBodies) + " bodies, not " +
                std::to_string(run.State.BodyCount));
    if (run.HoldReference != 0 && run.HoldReference != 1) in.Fail("run.HoldReference: it is 0 or 1");
    const TPlotFrame& f = run.Frame;
    const TPlotFrame made = PlotFrameFor(f.Right, f.Bottom);
    if (f.Left != made.Left || f.Top != made.Top || f.CenterX != made.CenterX || f.CenterY != made.CenterY)
        in.Fail("frame: not the plot frame of a client area of " + std::to_string(f.Right) + " x " +
                std::to_string(f.Bottom));
}

}  // namespace

// The pointer leads into Sections, so it holds only while that vector is unchanged; it is null
// when no section has the name.
const TSnapshotSection* TRunSnapshot::Section(std::string_view name) const
{
    for (const TSnapshotSection& s : Sections)
        if (s.Name == name) return &s;
    return nullptr;
}

std::string SnapshotText(const TRunSnapshot& snapshot)
{
    const TRunStateTables& tables = RunStateTables();
    const TRunState& run = snapshot.Run;
    TStoredLines out;
    out.Integer("pass", snapshot.Pass);
    WriteOrigin(out, snapshot.Origin);
    WriteStoredFields(out, "run.", run, tables.RunVariables);
    // Bodies and points are written for all MaxBodies places whatever the count, the pairs only
    // for the bodies in use. SnapshotFromText must use the same limits, or it would look for
    // values that are not there.
    WriteStoredFields(out, "body.", run.State, tables.Bodies, MaxBodies);
    WriteStoredFields(out, "pair.", run.Pairs, tables.Pairs, PairedBodies(run.State));
    WriteStoredFields(out, "frame.", run.Frame, tables.Frame);
    WriteStoredFields(out, "points.", run.Points, tables.Points, MaxBodies);
    std::string text = out.Take();
    // The length lets the reader pass over a section whose content it does not know. A text that
    // is not empty has to end with a line break, or SnapshotFromText refuses it.
    for (const TSnapshotSection& s : snapshot.Sections)
        text += "section " + s.Name + " " + std::to_string(s.Text.size()) + "\n" + s.Text;
    return text;
}

TRunSnapshot SnapshotFromText(std::string_view text, std::int64_t firstLine, int format)
{
    const TRunStateTables& tables = RunStateTables();
    TRunSnapshot snapshot;
    snapshot.Format = format;
    TRunState& run = snapshot.Run;
    TStoredLineReader in(text, firstLine);
    snapshot.Pass = in.Integer("pass", 0, INT64_MAX);
    snapshot.Origin = ReadOrigin(in);
    ReadStoredFields(in, "run.", run, tables.RunVariables);
    ReadStoredFields(in, "body.", run.State, tables.Bodies, MaxBodies);
    // The count is checked ahead of the full check below, which needs the frame. PairedBodies
    // would otherwise cut it to MaxBodies, and the error could name some pair value instead of the
    // count.
    if (run.State.BodyCount > MaxBodies) CheckRun(in, run);
    ReadStoredFields(in, "pair.", run.Pairs, tables.Pairs, PairedBodies(run.State));
    ReadStoredFields(in, "frame.", run.Frame, tables.Frame);
    ReadStoredFields(in, "points.", run.Points, tables.Points, MaxBodies);
    CheckRun(in, run);

    // Each section: "section NAME BYTES", then exactly that many bytes of whole lines.
    while (!in.AtEnd()) {
        const std::string_view head = in.Line();
        const std::int64_t headLine = in.LineNumber();
        const std::size_t blank = head.rfind(' ');
        // In "section runner.rows 120" the last blank is at position 19, so the name is the 11
        // characters from position 8 and the count is what follows the blank. A line that does not
        // begin with "section " gets an empty name, which the check below refuses.
        const std::string_view name = blank == std::string_view::npos || !head.starts_with("section ")
                                          ? std::string_view()
                                          : head.substr(8, blank - 8);
        const std::optional<std::int64_t> bytes = name.empty() ? std::nullopt : ParseInteger(head.substr(blank + 1));
        if (!bytes || *bytes < 0 || name.find(' ') != std::string_view::npos)
            in.Fail("expected 'section NAME BYTES', found '" + std::string(head.substr(0, 80)) + "'");
        if (snapshot.Section(name)) in.Fail("a second section '" + std::string(name) + "'");
        const std::string_view rest = in.Remaining();
        // A negative length has been refused by now, so the cast keeps the value; without this
        // test substr would quietly return a shorter body.
        if (static_cast<std::size_t>(*bytes) > rest.size())
            in.Fail("section " + std::string(name) + ": the snapshot ends within it");
        const std::string_view body = rest.substr(0, static_cast<std::size_t>(*bytes));
        if (!body.empty() && body.back() != '\n')
            in.Fail("section " + std::string(name) + ": it does not end with a whole line");
        snapshot.Sections.push_back({std::string(name), std::string(body), headLine + 1});
        // Moves past the content, so that the loop meets the next head or the end and never takes
        // a section's own lines for heads.
        in.Skip(body);
    }
    return snapshot;
}

// Picks out what a continued run takes over: the pass, the run's state and the decimal separator.
// The other texts of the origin, its view and the sections are left for the caller to take from
// the snapshot.
TRunContinuation ContinuationOf(const TRunSnapshot& snapshot)
{
    return {snapshot.Pass, snapshot.Run, snapshot.Origin.DecimalSeparator};
}
