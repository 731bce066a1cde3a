// What the analysis windows have in common: the clock that times their
// painting, and the time each spends painting and being handed what it
// shows, which a run measures so that each takes only a small share of its
// own.
#pragma once

#include <chrono>
#include <functional>

#include <QWidget>

#include "gui/paint_budget.h"

// The clock the windows' painting is timed by. Only the windows' own
// painting and layout count: the time a modal dialog or a menu stays open
// in the meantime is the user's, not the windows'.
class TPaintMeter {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;

    std::chrono::steady_clock::time_point Now() const { return clock_(); }
    // Tests run the windows on a clock of their own.
    void SetClock(TClock clock) { clock_ = std::move(clock); }

private:
    TClock clock_ = [] { return std::chrono::steady_clock::now(); };
};

// A window of its own whose painting and layout are timed: every child
// paints within the window's update request. Each window is paced by its
// own painting alone (TPaintBudget), so that a window that is slow to paint
// delays only its own next hand-over, never another's.
class TAnalysisWindow : public QWidget {
public:
    explicit TAnalysisWindow(TPaintMeter& meter) : meter_(meter) {}

    // Paints whatever is due now; a paused run processes no messages, but the
    // windows show the state it holds at.
    void PaintNow();

    // A run begins: the window's share starts full.
    void BeginBudget() { budget_.Begin(meter_.Now()); }
    // Whether the window's next hand-over is due now, with its share of the
    // run's time 1/share.
    bool HandOverDue(TPaintBudget::TDuration frame, int share) { return budget_.Due(meter_.Now(), frame, share); }
    // What the window is handed to show (a snapshot, samples, events): the
    // hand-over counts as painting.
    void HandOver(const std::function<void()>& show);

protected:
    bool event(QEvent* event) override;
    // After each paint of the window: what it showed has been seen.
    virtual void Painted() {}

    TPaintMeter& meter_;

private:
    TPaintBudget budget_;
};
