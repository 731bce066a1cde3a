// What the analysis windows have in common: the clock that paces them, and
// the time they spend painting, which a run measures so that they take only
// a small share of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include <QWidget>

// The painting time of the windows that share it. Only the windows' own
// painting and layout count: the time a modal dialog or a menu stays open
// in the meantime is the user's, not the windows'.
class TPaintMeter {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;

    std::chrono::steady_clock::time_point Now() const { return clock_(); }
    // Tests run the windows on a clock of their own.
    void SetClock(TClock clock) { clock_ = std::move(clock); }

    // The total so far; a run takes differences.
    std::chrono::steady_clock::duration Spent() const { return spent_; }
    void Add(std::chrono::steady_clock::duration d) { spent_ += d; }

private:
    TClock clock_ = [] { return std::chrono::steady_clock::now(); };
    std::chrono::steady_clock::duration spent_{};
};

// A window of its own whose painting and layout are timed: every child
// paints within the window's update request.
class TAnalysisWindow : public QWidget {
public:
    explicit TAnalysisWindow(TPaintMeter& meter) : meter_(meter) {}

    // Paints whatever is due now; a paused run processes no messages, but the
    // windows show the state it holds at.
    void PaintNow();

protected:
    bool event(QEvent* event) override;
    // After each paint of the window: what it showed has been seen.
    virtual void Painted() {}

    TPaintMeter& meter_;
};
