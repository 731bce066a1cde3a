#include "gui/watched_front_end.h"

#include "analysis/events.h"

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
    windows_.RunBegan(separator_, texts_, newtonian_);
    following_ = windows_.Following();
    if (!following_) return;
    Sample(0, report.Run, false);
    windows_.ShowAll(Snapshot(0, report.Run));
}

void TWatchedFrontEnd::PassEnded(const TPassReport& report)
{
    inner_.PassEnded(report);
    windows_.RunPassed(report.Pass);
    if (windows_.Following()) {
        Follow(report);
        return;
    }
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
        windows_.ShowAll(Snapshot(report.Pass, run));
        return;
    }
    analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
    if (!analysis_.Events().empty()) {
        windows_.AddEvents(analysis_.Events());
        if (windows_.PauseOnEvent()) {
            pauseDue_ = true;
            windows_.ShowPauseReason(EventReason(analysis_.Events().back()));
        }
    }
    if (!analysis_.Periods().empty()) windows_.AddPeriods(analysis_.Periods());
    if (sampleClock_.Due(run.SimTime, run.Dt)) Sample(report.Pass, run, false);
    if (report.Pass % PassesBetweenClockReads == 0) windows_.ShowDue([&] { return Snapshot(report.Pass, run); });
}

// A pause shows the state it holds at, painted before the run waits.
void TWatchedFrontEnd::PauseBegan(const TPassReport& report)
{
    if (windows_.Following()) {
        windows_.ShowAll(Snapshot(report.Pass, report.Run));
        windows_.PaintNow();
    }
    inner_.PauseBegan(report);
}

void TWatchedFrontEnd::PauseEnded(const TPassReport& report)
{
    windows_.ShowPauseReason(QString());
    inner_.PauseEnded(report);
}

void TWatchedFrontEnd::RunEnded(const TRunEnding& ending)
{
    inner_.RunEnded(ending);
    if (!ending.Error && windows_.Following()) windows_.ShowAll(Snapshot(ending.PassesCompleted, ending.Run));
    windows_.RunEnded();
}

void TWatchedFrontEnd::Sample(std::int64_t pass, const TRunState& run, bool afterGap)
{
    const TAnalysisSnapshot s = Snapshot(pass, run);
    if (pass == 0 || sampleClock_.Spacing() == 0) sampleClock_.Begin(s);
    else if (afterGap) sampleClock_.Restart(run.SimTime);
    windows_.AddSample(s, afterGap);
}

TAnalysisSnapshot TWatchedFrontEnd::Snapshot(std::int64_t pass, const TRunState& run) const
{
    return SnapshotOf(pass, run.SimTime, run.State, analysis_.Baseline());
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
