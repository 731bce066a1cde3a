/*
 * Turns a simulation that stands still into a run state's snapshot and builds sessions that go on
 * from one. Saving takes the pass and run from the session's capture front end, adds the sections
 * the runner needs, then a section of the simulation's own. Resuming reads that section back in
 * the order it was written, and does with defaults where a snapshot has none. A third path skips
 * the snapshot and hands one session's run and capture straight to a new session with another end
 * time.
 */
#include "python/simulation_state.h"

#include <stdexcept>
#include <utility>

#include "cli/headless_front_end.h"
#include "cli/output.h"
#include "cli/run_options.h"
#include "cli/run_sections.h"
#include "text/stored_lines.h"

namespace {

constexpr const char* LabelName = "python.simulation.label";
constexpr const char* ViewTextName = "python.simulation.view";
constexpr const char* EventsName = "python.simulation.events";

// The sections that `trajectories-run --resume FILE --passes N` needs, as a
// run of the runner's defaults writes them: every pass's state rows, so no
// pass waits for its rows, and no read-out kept.
void AddRunnerSections(TRunSnapshot& snapshot)
{
    const TRunOptions defaults;
    TStoredLines options, outputs, rows;
    WriteOptionsSection(options, defaults);
    WriteOutputsSection(outputs, TSnapshotOutputs{});
    // The rows' section is the same in every mode; this one writes no header.
    TRunOptions silent = defaults;
    silent.Mode = TOutputMode::None;
    TCheckedOutput nowhere(nullptr);
    THeadlessFrontEnd(silent, snapshot.Origin.DecimalSeparator, nowhere, nullptr).WriteSection(rows);
    snapshot.Sections.push_back({OptionsSectionName, options.Take()});
    snapshot.Sections.push_back({OutputsSectionName, outputs.Take()});
    snapshot.Sections.push_back({RowsSectionName, rows.Take()});
}

TCaptureOptions SimulationOptions(const TRunSnapshot& snapshot, const TSimulationFacts& facts)
{
    TCaptureOptions o;
    o.Texts = snapshot.Origin.Texts;
    o.Separator = snapshot.Origin.DecimalSeparator;
    o.Newtonian = snapshot.Run.State.Newtonian != 0;
    // The frame's right and bottom edges serve as the picture's size, so a Right of 800 gives a
    // Width of 800.
    o.Width = snapshot.Run.Frame.Right;
    o.Height = snapshot.Run.Frame.Bottom;
    o.EndsAtTarget = false;
    o.KeepsRows = false;
    o.FollowsEvents = facts.Events;
    // The facts hold "" for no view, which has to become an absent value here, or the option
    // parser would be given an empty text to read.
    o.View = ViewOfText(facts.View.empty() ? std::nullopt : std::optional(facts.View));
    return o;
}

}  // namespace

std::optional<TView> ViewOfText(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    try {
        return ParseRunOptions({"--view", *text, "--pixels"}).Keep.View;
    } catch (const OptionError& e) {
        std::string message = e.what();
        // The parser's message names the option; its first six characters, the length of "--view",
        // give way to the argument's name in Python.
        message.replace(0, 6, "view");
        throw std::invalid_argument(message);
    }
}

TRunSnapshot SimulationSnapshot(const TSession& session, const TSimulationFacts& facts)
{
    const TCaptureFrontEnd& c = session.Capture();
    const TRunState* run = c.StillRun();
    if (!run)
        throw std::invalid_argument(
            "a simulation whose run failed has no whole state to keep: its failing pass may have moved some "
            "bodies already");
    TRunSnapshot snapshot;
    snapshot.Origin = {c.Options().Texts, c.Options().Separator, TView{}};
    snapshot.Pass = c.Passes();
    snapshot.Run = *run;
    AddRunnerSections(snapshot);
    // ResumeSimulation reads these in the same order, the three facts first and then the capture's
    // part, so a change here needs the same change there.
    TStoredLines own;
    own.Text(LabelName, facts.Label);
    own.Text(ViewTextName, facts.View);
    own.Flag(EventsName, facts.Events);
    c.WriteSection(own);
    snapshot.Sections.push_back({SimulationSectionName, own.Take()});
    return snapshot;
}

TResumedSimulation ResumeSimulation(const TRunSnapshot& snapshot, const std::string& label)
{
    TResumedSimulation resumed;
    const TSnapshotSection* section = snapshot.Section(SimulationSectionName);
    if (!section) {
        resumed.Facts.Label = label;
        resumed.Session =
            std::make_unique<TSession>(SimulationOptions(snapshot, resumed.Facts), ContinuationOf(snapshot));
        try {
            resumed.Session->Capture().StartFrom(snapshot);
        } catch (const std::exception& e) {
            throw TStoredFormatError(1, std::string("the run's field texts do not set up: ") + e.what());
        }
        return resumed;
    }
    TStoredLineReader in(section->Text, section->FirstLine, snapshot.Format);
    TSimulationFacts& facts = resumed.Facts;
    facts.Label = in.Text(LabelName);
    facts.View = in.Text(ViewTextName);
    facts.Events = in.Flag(EventsName);
    TCaptureOptions options;
    try {
        options = SimulationOptions(snapshot, facts);
    } catch (const std::invalid_argument& e) {
        throw TStoredFormatError(section->FirstLine + 1, std::string(ViewTextName) + ": " + e.what());
    }
    resumed.Session = std::make_unique<TSession>(std::move(options), ContinuationOf(snapshot));
    // The same reader goes on where the facts ended, so the capture reads only its own part, and
    // nothing may be left over after it.
    resumed.Session->Capture().ReadSection(in, snapshot);
    in.ExpectEnd();
    return resumed;
}

std::unique_ptr<TSession> SimulationEndingAt(const TSession& earlier, std::optional<Extended> endTime)
{
    const TCaptureFrontEnd& c = earlier.Capture();
    const TRunState* run = c.StillRun();
    if (!run) throw std::invalid_argument("a simulation whose run failed cannot go on");
    TCaptureOptions options = c.Options();
    options.EndTime = endTime;
    // The end time is among the options a session is constructed with, so a new one is made; the
    // separator comes from the earlier session, not from the options being moved away.
    auto session =
        std::make_unique<TSession>(std::move(options), TRunContinuation{c.Passes(), *run, c.Options().Separator});
    session->Capture().TakeOver(c);
    return session;
}
