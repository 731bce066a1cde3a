// A run of the trajectory window followed by its analysis windows: the
// front end passes everything on to the window's own and, while a window is
// open, follows every pass (events, the periapsis meter; else only
// whether a pair plunges, for the status line), hands the time
// series a sample at even steps of simulated time, and each window what it
// shows at the screen's pace, or less often where painting it is slow.
#pragma once

#include <memory>

#include "analysis/megno.h"
#include "analysis/plunge_watch.h"
#include "analysis/run_analysis.h"
#include "analysis/sample_clock.h"
#include "archive/snapshot.h"
#include "gui/analysis_windows.h"
#include "run/forwarding_front_end.h"

class TWatchedFrontEnd : public TForwardingFrontEnd {
public:
    TWatchedFrontEnd(TRunFrontEnd& inner, TAnalysisWindows& windows);

    std::string DecimalSeparator() override { return separator_ = inner_.DecimalSeparator(); }
    FieldTexts ReadFieldTexts() override { return texts_ = inner_.ReadFieldTexts(); }
    bool Newtonian() override { return newtonian_ = windows_.Newtonian(); }
    bool KeyPressed(TKey key) override;
    void RunBegan(const TPassReport& report) override;
    // A run that goes on from a checkpoint: the windows begin there, with
    // the conserved quantities' values after the set-up that its analysis
    // kept (else those at the checkpoint), and events and the periapsis
    // meter afresh, as when a window opens during a run.
    void RunResumed(const TPassReport& report) override;
    void GoOnFrom(const TRunSnapshot& snapshot);
    void PassEnded(const TPassReport& report) override;
    void PauseBegan(const TPassReport& report) override;
    void PauseEnded(const TPassReport& report) override;
    void RunEnded(const TRunEnding& ending) override;

private:
    void Follow(const TPassReport& report);
    void Sample(std::int64_t pass, const TRunState& run, bool afterGap);
    TAnalysisSnapshot SnapshotNow(std::int64_t pass, const TRunState& run) const;
    // The analysis, where the run stood still, goes with what the window keeps of it.
    void KeepAnalysis(int bodies);
    // The analysis a checkpoint kept: false when it has none this window reads.
    bool TakeAnalysis(int bodies);

    TAnalysisWindows& windows_;
    // What the run read, for the Newtonian twin.
    std::string separator_;
    FieldTexts texts_;
    bool newtonian_ = false;
    TRunAnalysis analysis_{{true, true, 100}};
    TSampleClock sampleClock_;
    TPlungeWatch plunges_;  // while the events are not followed
    // The chaos indicators, switched on for the run when it began: they
    // follow every pass, whether a window follows the run or not.
    std::unique_ptr<TMegno> megno_;
    const TRunSnapshot* resumedFrom_ = nullptr;
    bool following_ = false;
    bool pauseDue_ = false;
};

// Runs with the analysis windows following, where there are any.
void RunWatched(TRunFrontEnd& frontEnd, TAnalysisWindows* windows);
// Goes on with a run from a checkpoint likewise.
void ContinueWatched(TRunFrontEnd& frontEnd, TAnalysisWindows* windows, const TRunSnapshot& snapshot);
