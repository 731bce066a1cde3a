#include "python/capture_front_end.h"

#include <utility>

#include "analysis/records.h"
#include "numeric/quiet_flags.h"

TCaptureFrontEnd::TCaptureFrontEnd(TCaptureOptions options)
    : options_(std::move(options)), analysis_(TAnalysisSwitches{options_.FollowsEvents, false, 100}),
      rowsCountdown_(options_.Every)
{
    if (options_.View) view_.emplace(*options_.View);
}

void TCaptureFrontEnd::PaintPlotArea(const TPixelRect& black)
{
    image_.Begin(black);
    viewImage_.Begin(black);
    if (view_) view_->Begin();
}

void TCaptureFrontEnd::SetTarget(std::int64_t pass)
{
    std::lock_guard lock(mutex_);
    target_ = pass;
    changed_.notify_all();
}

void TCaptureFrontEnd::Interrupt()
{
    std::lock_guard lock(mutex_);
    // A run standing at its target has nothing left to stop; one standing
    // at an earlier pass has not yet woken to the new target, and stops
    // after its next pass.
    if (!still_ || last_.Pass != target_) interrupted_ = true;
}

void TCaptureFrontEnd::Close()
{
    std::lock_guard lock(mutex_);
    closing_ = true;
    changed_.notify_all();
}

bool TCaptureFrontEnd::WaitUntilStill(std::chrono::milliseconds patience)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return (still_ && last_.Pass == target_) || ended_; });
}

void TCaptureFrontEnd::Finished(std::exception_ptr error)
{
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    ended_ = true;
    changed_.notify_all();
}

// The run stands still at the end of a pass until the interpreter asks for
// more passes or ends it.
void TCaptureFrontEnd::Park()
{
    std::unique_lock lock(mutex_);
    if (interrupted_) target_ = last_.Pass;
    interrupted_ = false;
    still_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return closing_ || target_ > last_.Pass; });
    still_ = false;
}

bool TCaptureFrontEnd::KeyPressed(TKey key)
{
    switch (key) {
    case TKey::Backspace:
        // Tested once per pass, after the pass has ended.
        return options_.HoldAfter && last_.Pass == *options_.HoldAfter;
    case TKey::Space: return true;
    case TKey::Escape:
        // Also tested while the run sets up, before any pass.
        if (last_.Pass == 0 || (last_.Pass < target_ && !interrupted_)) return closing_;
        if (options_.EndsAtTarget) return true;
        Park();
        std::lock_guard lock(mutex_);
        return closing_;
    }
    return false;
}

void TCaptureFrontEnd::PlotPixel(const TTrailPixel& pixel)
{
    image_.Plot(pixel);
    if (options_.KeepsPixels) pixels_.push_back({last_.Pass + 1, pixel.Body, pixel.X, pixel.Y});
}

void TCaptureFrontEnd::RunBegan(const TPassReport& report)
{
    run_ = &report.Run;
    began_ = true;
    KeepPassRows(last_, report.Pass, report.Run);
    TQuietFlags quiet;
    analysis_.Begin(report.Run.State);
    if (!options_.EndsAtTarget && target_ == 0) Park();
}

void TCaptureFrontEnd::PassEnded(const TPassReport& report)
{
    KeepPassRows(last_, report.Pass, report.Run);
    if (view_)
        for (const TViewedPixel& p : view_->AfterPass(report.Run.Frame, report.Run.State)) viewImage_.Plot(p.Pixel);
    if (options_.KeepsRows && --rowsCountdown_ == 0) {
        AppendRows(last_);
        rowsCountdown_ = options_.Every;
    }
    if (options_.FollowsEvents) {
        TQuietFlags quiet;
        const TRunState& run = report.Run;
        analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
        for (const TEvent& e : analysis_.Events()) eventLines_.push_back(JsonObject(EventColumns(), e));
    }
}

// As the runner, the rows of the last completed pass when `Every` skipped
// it, whether the run ended at its target or by a failure.
void TCaptureFrontEnd::RunEnded(const TRunEnding& ending)
{
    if (options_.KeepsRows && last_.Pass > 0 && lastRowsPass_ != last_.Pass) AppendRows(last_);
    endedBodies_ = ending.Run.State;
    run_ = nullptr;
}

void TCaptureFrontEnd::AppendRows(const TPassRows& pass)
{
    lastRowsPass_ = pass.Pass;
    ForEachBodyRow(pass, [this](const TBodyRow& row) { rows_.Write(row); });
}

TTypedRows TCaptureFrontEnd::CurrentRows() const
{
    TTypedRecords<TBodyRow> rows(StateColumns(), StateLayout);
    ForEachBodyRow(last_, [&rows](const TBodyRow& row) { rows.Write(row); });
    return rows.Rows();
}

TBodyState TCaptureFrontEnd::CurrentBodies() const
{
    TBodyState bodies = run_ ? run_->State : endedBodies_;
    for (int k = 1; k <= last_.BodyCount && k <= MaxBodies; ++k) {
        CopyValue(bodies.X[k], last_.X[k]), CopyValue(bodies.Y[k], last_.Y[k]), CopyValue(bodies.Z[k], last_.Z[k]);
        CopyValue(bodies.VX[k], last_.VX[k]), CopyValue(bodies.VY[k], last_.VY[k]);
        CopyValue(bodies.VZ[k], last_.VZ[k]);
    }
    return bodies;
}
