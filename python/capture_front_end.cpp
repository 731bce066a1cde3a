#include "python/capture_front_end.h"

#include <algorithm>
#include <utility>

#include "analysis/analysis_section.h"
#include "analysis/records.h"
#include "archive/run_state_fields.h"
#include "cli/run_state_options.h"
#include "inputs/run_inputs.h"
#include "numeric/quiet_flags.h"
#include "numeric/x87.h"
#include "render/png_file.h"
#include "sim/setup.h"
#include "text/stored_fields.h"

namespace {

// How often the interpreter gets a turn to look for Ctrl+C while a run
// integrates, and how many passes go by between looks at the clock.
constexpr std::chrono::milliseconds kSignalPatience{50};
constexpr std::uint32_t kPassesPerClockLook = 64;

}  // namespace

TCaptureFrontEnd::TCaptureFrontEnd(TCaptureOptions options, TRunCoroutine& turns)
    : options_(std::move(options)), analysis_(TAnalysisSwitches{options_.FollowsEvents, false, 100}),
      rowsCountdown_(options_.Every), turns_(turns)
{
    if (options_.View) view_.emplace(*options_.View);
}

void TCaptureFrontEnd::PaintPlotArea(const TPixelRect& black)
{
    image_.Begin(black);
    viewImage_.Begin(black);
    if (view_) view_->Begin();
}

void TCaptureFrontEnd::Finished(std::exception_ptr error)
{
    error_ = std::move(error);
    ended_ = true;
}

// The run stands still at the end of a pass until the interpreter asks for
// more passes or ends it.
void TCaptureFrontEnd::Park()
{
    if (interrupted_) target_ = last_.Pass;
    targetTime_.reset();  // a stop ends the advance that named it
    interrupted_ = false;
    still_ = true;
    while (!closing_ && target_ <= last_.Pass) turns_.Yield();
    still_ = false;
}

void TCaptureFrontEnd::Breathe()
{
    if (++passesSinceClock_ < kPassesPerClockLook) return;
    passesSinceClock_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastBreath_ < kSignalPatience) return;
    lastBreath_ = now;
    turns_.Yield();
}

bool TCaptureFrontEnd::StopAsked()
{
    Breathe();
    return interrupted_;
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
        if (last_.Pass == 0) return closing_;
        if (targetTime_ && TimeReached(last_.SimTime, *targetTime_)) target_ = last_.Pass;
        if (last_.Pass < target_ && !StopAsked()) return closing_;
        if (options_.EndsAtTarget) return true;
        Park();
        return closing_;
    }
    return false;
}

void TCaptureFrontEnd::PlotPixel(const TTrailPixel& pixel)
{
    image_.Plot(pixel);
    // `last_` changes only when a pass ends, so a pixel plotted after pass 6 has completed belongs
    // to pass 7.
    if (options_.KeepsPixels) pixels_.push_back({last_.Pass + 1, pixel.Body, pixel.X, pixel.Y});
}

void TCaptureFrontEnd::RunBegan(const TPassReport& report)
{
    run_ = &report.Run;
    began_ = true;
    KeepPassRows(last_, report.Pass, report.Run);
    // Pass 0 as the analysis tables have it, so that every table of a run
    // holds the same passes. A run knows how many rows it keeps: they are
    // made room for once, rather than copied as they grow (pages that a run
    // ended early never touches cost nothing).
    if (options_.KeepsRows) {
        if (options_.EndsAtTarget) ReserveRows();
        AppendRows(last_);
    }
    TQuietFlags quiet;
    analysis_.Begin(report.Run.State);
    if (!options_.EndsAtTarget && target_ == 0) Park();
}

// A continued run stands at the end of the snapshot's pass: it goes on
// from there at the next advance.
void TCaptureFrontEnd::RunResumed(const TPassReport& report)
{
    run_ = &report.Run;
    began_ = true;
    KeepPassRows(last_, report.Pass, report.Run);
    if (!options_.EndsAtTarget && target_ <= report.Pass) Park();
}

// Room for pass 0, every `Every`-th pass up to the target and the last; a
// room that cannot be had leaves the rows to grow as they come.
void TCaptureFrontEnd::ReserveRows()
{
    const std::int64_t bodies = std::clamp<std::int64_t>(last_.BodyCount, 0, MaxBodies);
    try {
        rows_.Reserve(static_cast<std::size_t>((2 + (target_ / options_.Every)) * bodies));
    } catch (const std::exception&) {}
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
    // A closed simulation can still be saved and copied: Escape ends a run
    // with its state whole, where a failing pass may have moved some bodies.
    if (!options_.EndsAtTarget && !ending.Error) endedRun_ = std::make_unique<TRunState>(ending.Run);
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
    return rows.Take();
}

TBodyState TCaptureFrontEnd::CurrentBodies() const
{
    // The set-up's other quantities come from the run's state; positions and velocities are then
    // replaced by those of the last completed pass.
    TBodyState bodies = run_ ? run_->State : endedBodies_;
    for (int k = 1; k <= last_.BodyCount && k <= MaxBodies; ++k) {
        CopyValue(bodies.X[k], last_.X[k]), CopyValue(bodies.Y[k], last_.Y[k]), CopyValue(bodies.Z[k], last_.Z[k]);
        CopyValue(bodies.VX[k], last_.VX[k]), CopyValue(bodies.VY[k], last_.VY[k]);
        CopyValue(bodies.VZ[k], last_.VZ[k]);
    }
    return bodies;
}

namespace {

constexpr const char* ImageName = "python.simulation.image";
constexpr const char* ViewImageName = "python.simulation.view.image";
constexpr const char* ViewPrefix = "python.simulation.view.";
constexpr const char* EventCountName = "python.simulation.events.count";
constexpr const char* EventLineName = "python.simulation.events.line";

void RestoreImage(TStoredLineReader& in, const char* name, TTrailImage& image, const TPixelRect& area)
{
    const auto pixels = PngPixels(in.Bytes(name), image.Width(), image.Height());
    if (!pixels || !image.Restore(area, *pixels)) in.Fail(std::string(name) + ": not a PNG of the plot area");
}

}  // namespace

void TCaptureFrontEnd::WriteSection(TStoredLines& out) const
{
    out.Bytes(ImageName, PngBytes(image_, "the simulation's picture"));
    if (view_) {
        out.Bytes(ViewImageName, PngBytes(viewImage_, "the simulation's picture in its view"));
        WriteStoredFields(out, ViewPrefix, view_->Points(), RunStateTables().Points, MaxBodies);
    }
    if (options_.FollowsEvents) {
        out.Integer(EventCountName, static_cast<std::int64_t>(eventLines_.size()));
        for (const std::string& line : eventLines_) out.Text(EventLineName, line);
    }
    WriteAnalysisSection(out, analysis_, last_.BodyCount);
}

// The pass the snapshot stands at, and black pictures of its plot area.
void TCaptureFrontEnd::RestoreFrame(const TRunSnapshot& snapshot)
{
    KeepPassRows(last_, snapshot.Pass, snapshot.Run);
    const TPixelRect area = PlotAreaRect(snapshot.Run.Frame);
    image_.Begin(area);
    viewImage_.Begin(area);
    if (view_) view_->Begin();
}

void TCaptureFrontEnd::ReadSection(TStoredLineReader& in, const TRunSnapshot& snapshot)
{
    RestoreFrame(snapshot);
    const TPixelRect area = PlotAreaRect(snapshot.Run.Frame);
    RestoreImage(in, ImageName, image_, area);
    if (view_) {
        RestoreImage(in, ViewImageName, viewImage_, area);
        TScreenPoints points{};
        ReadStoredFields(in, ViewPrefix, points, RunStateTables().Points, MaxBodies);
        view_->RestorePoints(points);
    }
    if (options_.FollowsEvents) {
        // Lines that are not there end the count, not the memory.
        const std::int64_t count = in.Integer(EventCountName, 0, INT64_MAX);
        for (std::int64_t n = 0; n < count; ++n) eventLines_.push_back(in.Text(EventLineName));
    }
    ReadAnalysisSection(in, analysis_, snapshot.Run.State.BodyCount);
    // Format 1 lacks the energy's scale that dE is measured by; without
    // events, the set-up's values are all there is to follow, made again.
    if (in.Format() == 1 && !options_.FollowsEvents) BeginAfterSetUp(snapshot);
}

void TCaptureFrontEnd::StartFrom(const TRunSnapshot& snapshot)
{
    RestoreFrame(snapshot);
    BeginAfterSetUp(snapshot);
}

// The analysis as it began after the set-up of the snapshot's texts.
void TCaptureFrontEnd::BeginAfterSetUp(const TRunSnapshot& snapshot)
{
    UseExtendedRounding();
    TQuietFlags quiet;
    TBodyState setUp{};
    Extended divisor = 0;
    PlaceInputs(ReadRunInputs(snapshot.Origin.Texts, snapshot.Origin.DecimalSeparator), setUp, divisor);
    SetUpRun(setUp, divisor);
    setUp.Newtonian = snapshot.Run.State.Newtonian;
    analysis_.Begin(setUp);
}

void TCaptureFrontEnd::TakeOver(const TCaptureFrontEnd& earlier)
{
    last_ = earlier.last_;
    image_ = earlier.image_;
    viewImage_ = earlier.viewImage_;
    if (view_ && earlier.view_) view_->RestorePoints(earlier.view_->Points());
    analysis_ = earlier.analysis_;
    eventLines_ = earlier.eventLines_;
}
