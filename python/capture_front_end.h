// The front end of a run driven from Python: it keeps what the run shows
// (state rows, trail pixels, the picture) and hands the turn back to the
// interpreter at the ends of passes: where the run stands still, and now
// and then in between, so that the interpreter can look for Ctrl+C.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/run_analysis.h"
#include "archive/snapshot.h"
#include "display/view.h"
#include "python/run_coroutine.h"
#include "python/typed_rows.h"
#include "render/trail_image.h"
#include "run/pass_rows.h"
#include "run/run.h"
#include "run/state_rows.h"
#include "text/stored_lines.h"

// One line of the runner's --pixels.
struct TPixelRow {
    std::int64_t Pass;
    std::int32_t Body, X, Y;
};

struct TCaptureOptions {
    FieldTexts Texts{};
    // The same texts as the user wrote them, where they differ: those of a
    // set-up file written with another separator.
    std::optional<FieldTexts> TextsAsWritten;
    std::string Separator = ".";
    bool Newtonian = false;
    std::int32_t Width = 1020, Height = 694;
    // A run ends at its target pass, as the runner's --passes; a simulation
    // waits there for the next advance.
    bool EndsAtTarget = true;
    bool KeepsRows = true;  // the state rows of pass 0, after every `Every`-th pass and the last
    std::int64_t Every = 1;
    std::optional<std::int64_t> HoldAfter;
    bool KeepsPixels = false;
    std::optional<TView> View;   // a picture drawn in this view too, as the runner's --view draws it
    bool FollowsEvents = false;  // events found pass by pass, kept as JSON lines (a cost on every pass)
    // The run stands exactly at this time after the pass that reaches it
    // (TRunFrontEnd::EndTime), and goes on from there when asked.
    std::optional<Extended> EndTime;
};

class TCaptureFrontEnd : public TRunFrontEnd {
public:
    // The state rows' arrays, laid out as a C struct.
    static constexpr TRowLayout StateLayout = TRowLayout::Aligned;

    // The run goes on in `turns`, which this front end yields.
    TCaptureFrontEnd(TCaptureOptions options, TRunCoroutine& turns);

    // From the interpreter's side, between turns: the pass to stop at next,
    // a stop at the end of the current pass (Ctrl+C), and the end of the run.
    void SetTarget(std::int64_t pass) { target_ = pass; }
    // Or the first pass whose time reaches `time` (TimeReached), whichever
    // comes first.
    void SetTargetTime(Extended time) { targetTime_ = time; }
    void Interrupt() { interrupted_ = true; }
    void Close() { closing_ = true; }
    // Whether the run stands still at the end of its target pass (or of the
    // pass an interrupt ended), or has ended: else it yielded only to let
    // the interpreter look for Ctrl+C.
    bool AtRest() const { return (still_ && last_.Pass == target_) || ended_; }
    // From the run's side, at the end of a pass: whether it has been asked
    // to stop, after a turn for the interpreter when one is due.
    bool StopAsked();
    // After the run has returned.
    void Finished(std::exception_ptr error);

    // Read while the run stands still or after it.
    bool Ended() const { return ended_; }
    bool Began() const { return began_; }
    const TCaptureOptions& Options() const { return options_; }
    std::int64_t Every() const { return options_.Every; }
    const std::exception_ptr& Error() const { return error_; }
    std::int64_t Passes() const { return last_.Pass; }
    Extended Time() const { return last_.SimTime; }
    Extended Step() const { return last_.Dt; }
    // The state rows of the last completed pass.
    TTypedRows CurrentRows() const;
    // The kept rows and pixels handed over once the run has ended, so that
    // they are never held twice.
    TTypedRows TakeRows() { return rows_.Take(); }
    std::vector<TPixelRow> TakePixels() { return std::move(pixels_); }
    const std::vector<std::string>& EventLines() const { return eventLines_; }
    const TTrailImage& Picture() const { return image_; }
    const TTrailImage& ViewPicture() const { return viewImage_; }
    // The bodies of the last completed pass, with every quantity of the set-up.
    TBodyState CurrentBodies() const;
    const TConservedBaseline& Baseline() const { return analysis_.Baseline(); }
    // The run's whole state where it stands still, or where close() ended
    // it; null before it began and after it failed, when no state is whole.
    const TRunState* StillRun() const { return run_ ? run_ : endedRun_.get(); }

    // What a snapshot keeps of the simulation beside the run: its pictures,
    // its view's screen points, the events so far and the analysis that
    // follows the run (its values after the set-up give the drifts of the
    // diagnostics), as lines of its section.
    void WriteSection(TStoredLines& out) const;
    // Before a run continued from `snapshot` begins: what WriteSection kept.
    void ReadSection(TStoredLineReader& in, const TRunSnapshot& snapshot);
    // The same from a snapshot without that section (the runner's): black
    // pictures, no events so far, and the analysis's values after the
    // set-up made again from the snapshot's texts.
    void StartFrom(const TRunSnapshot& snapshot);
    // Before a run continued from where `earlier` stands still begins:
    // everything it shows and follows, as it stands.
    void TakeOver(const TCaptureFrontEnd& earlier);

    std::int32_t ClientWidth() override { return options_.Width; }
    std::int32_t ClientHeight() override { return options_.Height; }
    void PaintPlotArea(const TPixelRect& black) override;
    FieldTexts ReadFieldTexts() override { return options_.Texts; }
    std::optional<Extended> EndTime() override { return options_.EndTime; }
    FieldTexts FieldTextsAsWritten(const FieldTexts& read) override { return options_.TextsAsWritten.value_or(read); }
    std::string DecimalSeparator() override { return options_.Separator; }
    bool Newtonian() override { return options_.Newtonian; }
    bool KeyPressed(TKey key) override;
    void ProcessMessages() override {}
    void PlotPixel(const TTrailPixel& pixel) override;
    void ShowReadout(const TReadout&) override {}
    void RunBegan(const TPassReport& report) override;
    void RunResumed(const TPassReport& report) override;
    void PassEnded(const TPassReport& report) override;
    void RunEnded(const TRunEnding& ending) override;

private:
    // What the last completed pass left of the bodies: a failing pass may
    // have moved some of them already.
    void AppendRows(const TPassRows& pass);
    void Park();
    void Breathe();
    void ReserveRows();
    void RestoreFrame(const TRunSnapshot& snapshot);
    void BeginAfterSetUp(const TRunSnapshot& snapshot);

    TCaptureOptions options_;
    TTypedRecords<TBodyRow> rows_{StateColumns(), StateLayout};
    std::vector<TPixelRow> pixels_;
    std::vector<std::string> eventLines_;
    TTrailImage image_;
    std::optional<TViewTrail> view_;
    TTrailImage viewImage_;
    TRunAnalysis analysis_;
    TPassRows last_;
    const TRunState* run_ = nullptr;       // while the run lasts
    TBodyState endedBodies_{};             // the set-up's quantities once it has ended
    std::unique_ptr<TRunState> endedRun_;  // the whole state, once Escape has ended the run
    std::int64_t lastRowsPass_ = -1;
    std::int64_t rowsCountdown_;

    TRunCoroutine& turns_;
    std::chrono::steady_clock::time_point lastBreath_ = std::chrono::steady_clock::now();
    std::uint32_t passesSinceClock_ = 0;
    std::int64_t target_ = 0;
    std::optional<Extended> targetTime_;
    bool interrupted_ = false;
    bool closing_ = false;
    bool still_ = false;  // parked at the end of a pass
    bool began_ = false;
    bool ended_ = false;
    std::exception_ptr error_;
};
