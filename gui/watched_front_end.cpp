#include "gui/watched_front_end.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>

#include "analysis/quiet_flags.h"

namespace {

// The clock is read every this many passes only.
constexpr std::int64_t PassesBetweenClockReads = 256;
// The windows' share of the run's time is at most 1 / RunTimePerWindowTime.
constexpr int RunTimePerWindowTime = 29;
// Message processing rounds timed after each snapshot.
constexpr int TimedRoundsPerSnapshot = 4;

std::chrono::steady_clock::duration ScreenFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double hertz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1 / hertz));
}

}  // namespace

TWatchedFrontEnd::TWatchedFrontEnd(TRunFrontEnd& inner, TAnalysisWindows& windows)
    : TForwardingFrontEnd(inner), windows_(windows), interval_(ScreenFrame())
{
}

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
    windows_.RunBegan(separator_);
    following_ = windows_.Watching();
    if (following_) Publish(0, report.Run);
}

void TWatchedFrontEnd::PassEnded(const TPassReport& report)
{
    inner_.PassEnded(report);
    if (windows_.Watching())
        Follow(report);
    else
        following_ = false;
}

// A window opened during the run starts the events and the meter afresh.
void TWatchedFrontEnd::Follow(const TPassReport& report)
{
    const TRunState& run = report.Run;
    if (!following_) {
        analysis_.Resume(run.State, run.SimTime);
        following_ = true;
        Publish(report.Pass, run);
        return;
    }
    analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
    if (!analysis_.Events().empty()) {
        windows_.AddEvents(analysis_.Events());
        if (windows_.PauseOnEvent()) pauseDue_ = true;
    }
    if (!analysis_.Periods().empty()) windows_.AddPeriods(analysis_.Periods());
    if (report.Pass % PassesBetweenClockReads == 0 && std::chrono::steady_clock::now() >= nextSnapshot_)
        Publish(report.Pass, run);
}

// A pause shows the state it holds at.
void TWatchedFrontEnd::PauseBegan(const TPassReport& report)
{
    if (windows_.Watching()) Publish(report.Pass, report.Run);
    inner_.PauseBegan(report);
}

void TWatchedFrontEnd::RunEnded(const TRunEnding& ending)
{
    inner_.RunEnded(ending);
    if (!ending.Error && windows_.Watching()) Publish(ending.PassesCompleted, ending.Run);
}

void TWatchedFrontEnd::Publish(std::int64_t pass, const TRunState& run)
{
    const auto start = std::chrono::steady_clock::now();
    {
        TQuietFlags quiet;
        TAnalysisSnapshot s{pass, run.SimTime, SampleConserved(run.State, analysis_.Baseline()), {}};
        for (int i = 1; i <= run.State.BodyCount; ++i)
            for (int j = i + 1; j <= run.State.BodyCount; ++j) s.Pairs.push_back(PairPhysicsOf(run.State, i, j));
        windows_.ShowSnapshot(s);
    }
    snapshotStart_ = start;
    windowTime_ = std::chrono::steady_clock::now() - start;
    nextSnapshot_ = start + std::max(interval_, windowTime_ * RunTimePerWindowTime);
    timedRounds_ = TimedRoundsPerSnapshot;
}

// The windows paint, and Qt lays them out, in the first message processing
// after a snapshot: that counts against the windows' share.
void TWatchedFrontEnd::ProcessMessages()
{
    if (timedRounds_ == 0) return inner_.ProcessMessages();
    --timedRounds_;
    const auto start = std::chrono::steady_clock::now();
    inner_.ProcessMessages();
    windowTime_ += std::chrono::steady_clock::now() - start;
    nextSnapshot_ = std::max(nextSnapshot_, snapshotStart_ + (windowTime_ * RunTimePerWindowTime));
}

void RunWatched(TRunFrontEnd& frontEnd)
{
    if (!AnalysisWindows) {
        RunTrajectories(frontEnd);
        return;
    }
    TWatchedFrontEnd watched(frontEnd, *AnalysisWindows);
    RunTrajectories(watched);
}
