// A run of the trajectory window followed by its analysis windows: the
// front end passes everything on to the window's own and, while a window is
// open, follows every pass (events, the periapsis meter; else only
// whether a pair plunges, for the status line), hands the time
// series a sample at even steps of simulated time, and each window what it
// shows at the screen's pace, or less often where painting it is slow.
#pragma once

#include "analysis/plunge_watch.h"
#include "analysis/run_analysis.h"
#include "analysis/sample_clock.h"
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
    void PassEnded(const TPassReport& report) override;
    void PauseBegan(const TPassReport& report) override;
    void PauseEnded(const TPassReport& report) override;
    void RunEnded(const TRunEnding& ending) override;

private:
    void Follow(const TPassReport& report);
    void Sample(std::int64_t pass, const TRunState& run, bool afterGap);
    TAnalysisSnapshot Snapshot(std::int64_t pass, const TRunState& run) const;

    TAnalysisWindows& windows_;
    // What the run read, for the Newtonian twin.
    std::string separator_;
    FieldTexts texts_;
    bool newtonian_ = false;
    TRunAnalysis analysis_{{true, true, 100}};
    TSampleClock sampleClock_;
    TPlungeWatch plunges_;  // while the events are not followed
    bool following_ = false;
    bool pauseDue_ = false;
};

// Runs with the analysis windows following, where there are any.
void RunWatched(TRunFrontEnd& frontEnd, TAnalysisWindows* windows);
