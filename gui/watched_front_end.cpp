/*
 * Stands between a run and its front end, passing the run's calls on to the inner one and feeding
 * the analysis and its windows from the same reports. RunBegan or RunResumed sets up the state,
 * PassEnded advances it, and RunEnded closes it. following_ remembers whether the windows followed
 * at the last report, which lets PassEnded notice one opened during the run. A pause on an event
 * is only marked in pauseDue_; the run meets it as a Backspace when it next tests that key.
 */
#include "gui/watched_front_end.h"

#include "analysis/analysis_section.h"
#include "analysis/events.h"
#include "gui/unit2.h"

namespace {

// The clock is read every this many passes only.
constexpr std::int64_t PassesBetweenClockReads = 256;

QString EventReason(const TEvent& e)
{
    return QStringLiteral("%1 of %2 at pass %3")
        .arg(QString::fromLatin1(EventTypeName(e.Type)), QString::fromStdString(EventBodiesText(e)))
        .arg(e.Pass);
}

}  // namespace

TWatchedFrontEnd::TWatchedFrontEnd(TRunFrontEnd& inner, TAnalysisWindows& windows)
    : TForwardingFrontEnd(inner), windows_(windows)
{}

// The inner front end is asked first even when a pause is due, and the mark is cleared on use. One
// event thus gives one press, and a real Backspace at the same test merges with it.
bool TWatchedFrontEnd::KeyPressed(TKey key)
{
    const bool pressed = inner_.KeyPressed(key);
    if (key != TKey::Backspace || !pauseDue_) return pressed;
    pauseDue_ = false;
    return true;
}

void TWatchedFrontEnd::RunBegan(const TPassReport& report)
{
    inner_.RunBegan(report);
    analysis_.Begin(report.Run.State);
    plunges_.Begin(report.Run.State);
    megno_.reset();
    // Asked only as a run begins, so a choice made during the run waits for the next one.
    if (windows_.Megno()) {
        megno_ = std::make_unique<TMegno>();
        megno_->Begin(report.Run.State);
    }
    windows_.RunBegan(separator_, texts_, newtonian_);
    following_ = windows_.Following();
    if (!following_) return;
    Sample(0, report.Run, false);
    windows_.ShowAll(SnapshotNow(0, report.Run));
}

// Only a pointer to the snapshot is kept, so the snapshot must outlive the resumption, where
// TakeAnalysis reads it.
void TWatchedFrontEnd::GoOnFrom(const TRunSnapshot& snapshot)
{
    texts_ = snapshot.Origin.Texts;
    separator_ = snapshot.Origin.DecimalSeparator;
    resumedFrom_ = &snapshot;
}

void TWatchedFrontEnd::RunResumed(const TPassReport& report)
{
    inner_.RunResumed(report);
    // A run's state keeps no chaos indicators: a resumed run goes on
    // without them rather than with them started again.
    megno_.reset();
    newtonian_ = report.Run.State.Newtonian;
    // Without a stored analysis that can be read, the analysis begins from the state the run
    // resumes at.
    if (!TakeAnalysis(report.Run.State.BodyCount)) analysis_.Begin(report.Run.State);
    analysis_.Resume(report.Run.State, report.Run.SimTime);
    plunges_.Begin(report.Run.State);
    windows_.RunBegan(separator_, texts_, newtonian_, false);
    following_ = windows_.Following();
    if (!following_) return;
    Sample(report.Pass, report.Run, false);
    windows_.ShowAll(SnapshotNow(report.Pass, report.Run));
}

bool TWatchedFrontEnd::TakeAnalysis(int bodies)
{
    const TSnapshotSection* section = resumedFrom_ ? resumedFrom_->Section(AnalysisSectionName) : nullptr;
    if (!section) return false;
    try {
        TStoredLineReader in(section->Text, section->FirstLine, resumedFrom_->Format);
        ReadAnalysisSection(in, analysis_, bodies);
        // Lines left over count as a format error too, so a section is accepted only when it is
        // read to its end.
        in.ExpectEnd();
        return true;
    } catch (const TStoredFormatError&) {
        return false;  // another analysis than the windows': its values are not theirs
    }
}

void TWatchedFrontEnd::KeepAnalysis(int bodies)
{
    TStoredLines lines;
    WriteAnalysisSection(lines, analysis_, bodies);
    windows_.Form().KeepWithLastStop({AnalysisSectionName, lines.Take()});
}

void TWatchedFrontEnd::PassEnded(const TPassReport& report)
{
    inner_.PassEnded(report);
    windows_.RunPassed(report.Pass);
    if (megno_) megno_->AfterPass(report.Pass, report.Run.State, report.Run.SimTime, report.Run.Dt);
    if (windows_.Following()) {
        Follow(report);
        return;
    }
    // With no window following, the analysis rests and only the plunge test goes on. Clearing the
    // flag makes the next followed pass take the branch for a newly opened window.
    following_ = false;
    if (const std::optional<TPlungedPair> plunged = plunges_.AfterPass(report.Run.State))
        windows_.ShowPlunge(plunged->I, plunged->J, report.Pass);
}

// A window opened during the run starts the events and the meter afresh,
// and the time series after a gap.
void TWatchedFrontEnd::Follow(const TPassReport& report)
{
    const TRunState& run = report.Run;
    if (!following_) {
        analysis_.Resume(run.State, run.SimTime);
        following_ = true;
        Sample(report.Pass, run, true);
        windows_.ShowAll(SnapshotNow(report.Pass, run));
        return;
    }
    analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
    if (!analysis_.Events().empty()) {
        windows_.AddEvents(analysis_.Events());
        if (windows_.PauseOnEvent()) {
            pauseDue_ = true;
            // When one pass brings several events, the last of them gives the reason.
            windows_.ShowPauseReason(EventReason(analysis_.Events().back()));
        }
    }
    if (!analysis_.Periods().empty()) windows_.AddPeriods(analysis_.Periods());
    if (sampleClock_.Due(run.SimTime, run.Dt)) Sample(report.Pass, run, false);
    // True at passes 256, 512 and so on. The snapshot is handed over as a function, so none is
    // built unless ShowDue calls it.
    if (report.Pass % PassesBetweenClockReads == 0) windows_.ShowDue([&] { return SnapshotNow(report.Pass, run); });
}

// A pause shows the state it holds at, painted before the run waits.
void TWatchedFrontEnd::PauseBegan(const TPassReport& report)
{
    if (windows_.Following()) {
        windows_.ShowAll(SnapshotNow(report.Pass, report.Run));
        windows_.PaintNow();
    }
    inner_.PauseBegan(report);
}

void TWatchedFrontEnd::PauseEnded(const TPassReport& report)
{
    windows_.ShowPauseReason(QString());
    inner_.PauseEnded(report);
    // Kept after the inner call, because the section joins whatever stop is the latest, and the
    // front end keeps a new one at the end of a pause.
    KeepAnalysis(report.Run.State.BodyCount);
}

void TWatchedFrontEnd::RunEnded(const TRunEnding& ending)
{
    inner_.RunEnded(ending);
    // A run that fails leaves the earlier stop in place, so its analysis must not be attached to
    // that one.
    if (!ending.Error) KeepAnalysis(ending.Run.State.BodyCount);
    if (!ending.Error && windows_.Following()) windows_.ShowAll(SnapshotNow(ending.PassesCompleted, ending.Run));
    windows_.RunEnded();
}

void TWatchedFrontEnd::Sample(std::int64_t pass, const TRunState& run, bool afterGap)
{
    const TAnalysisSnapshot s = SnapshotNow(pass, run);
    // A clock with spacing 0 is begun whatever the pass, since a resumed run may take its first
    // sample at pass 5000. One that already has a spacing is only restarted, and only after a gap.
    if (pass == 0 || sampleClock_.Spacing() == 0) sampleClock_.Begin(s);
    else if (afterGap) sampleClock_.Restart(run.SimTime);
    windows_.AddSample(s, afterGap);
}

TAnalysisSnapshot TWatchedFrontEnd::SnapshotNow(std::int64_t pass, const TRunState& run) const
{
    TAnalysisSnapshot s = SnapshotOf(pass, run.SimTime, run.State, analysis_.Baseline());
    if (megno_) s.Megno = megno_->Values();
    return s;
}

void RunWatched(TRunFrontEnd& frontEnd, TAnalysisWindows* windows)
{
    if (!windows) {
        RunTrajectories(frontEnd);
        return;
    }
    TWatchedFrontEnd watched(frontEnd, *windows);
    RunTrajectories(watched);
}

void ContinueWatched(TRunFrontEnd& frontEnd, TAnalysisWindows* windows, const TRunSnapshot& snapshot)
{
    if (!windows) {
        ContinueTrajectories(frontEnd, ContinuationOf(snapshot));
        return;
    }
    TWatchedFrontEnd watched(frontEnd, *windows);
    // Must come before the run continues, because RunResumed takes the texts, the separator and
    // the stored analysis from it.
    watched.GoOnFrom(snapshot);
    ContinueTrajectories(watched, ContinuationOf(snapshot));
}
