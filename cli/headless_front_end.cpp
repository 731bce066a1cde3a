#include "cli/headless_front_end.h"

#include <utility>

#include "archive/runner_sections.h"
#include "cli/stop_signals.h"
#include "run/state_rows.h"

namespace {

constexpr std::int64_t kProgressCheckEvery = 1 << 14;  // passes between clock reads

TPassRows RowsOf(std::int64_t pass, const TRunState& run)
{
    TPassRows rows;
    KeepPassRows(rows, pass, run);
    return rows;
}

}  // namespace

THeadlessFrontEnd::THeadlessFrontEnd(const TRunOptions& options, std::string decimalSeparator, TCheckedOutput& out,
                                     std::FILE* progress)
    : options_(options), separator_(std::move(decimalSeparator)), out_(out), progress_(progress),
      passesToRows_(options.Every)
{
    if (options_.Mode == TOutputMode::Csv && !options_.State.Resume) out_.Write(CsvHeader(StateColumns()));
}

bool THeadlessFrontEnd::KeyPressed(TKey key)
{
    switch (key) {
    case TKey::Backspace:
        // Tested once per pass, after the pass has ended.
        return options_.HoldAfter && passesEnded_ == *options_.HoldAfter;
    case TKey::Space: return true;
    case TKey::Escape:
        return CaughtStopSignal() != 0 || out_.Lost() || (options_.Passes && passesEnded_ >= *options_.Passes) ||
               endReached_;
    }
    return false;
}

void THeadlessFrontEnd::PlotPixel(const TTrailPixel& pixel)
{
    if (options_.Mode != TOutputMode::Pixels) return;
    out_.Print("%lld %d %d %d\n", static_cast<long long>(passesEnded_ + 1), pixel.Body, pixel.X, pixel.Y);
}

void THeadlessFrontEnd::ShowReadout(const TReadout& readout)
{
    if (options_.Mode == TOutputMode::Readout) readout_ = readout.Lines();
}

void THeadlessFrontEnd::PassEnded(const TPassReport& report)
{
    passesEnded_ = report.Pass;
    if (const std::optional<Extended> end = options_.State.EndsAt())
        endReached_ = TimeReached(report.Run.SimTime, *end);
    if (options_.Mode == TOutputMode::Csv) {
        // A countdown, not the pass modulo --every: a division would cost
        // more than the rest of the pass's bookkeeping.
        if (--passesToRows_ == 0) {
            WriteRows(RowsOf(report.Pass, report.Run));
            passesToRows_ = options_.Every;
        } else {
            KeepPassRows(lastUnwritten_, report.Pass, report.Run);
        }
    }
    if (progress_ && report.Pass % kProgressCheckEvery == 0) ShowProgress(report.Pass);
}

// The rows of the last completed pass when --every skipped it, whether
// Escape or a failure ended the run: a failing pass may have moved some of
// its bodies already, so they come from the rows kept at the pass's end.
void THeadlessFrontEnd::RunEnded(const TRunEnding& ending)
{
    const bool reached = (options_.Passes && ending.PassesCompleted >= *options_.Passes) || endReached_;
    endingSignal_ = reached ? 0 : CaughtStopSignal();
    if (ending.PassesCompleted > 0 && lastUnwritten_.Pass == ending.PassesCompleted) WriteRows(lastUnwritten_);
}

void THeadlessFrontEnd::WriteRows(const TPassRows& rows)
{
    ForEachBodyRow(rows, [this](const TBodyRow& row) { out_.Write(CsvRow(StateColumns(), row)); });
}

void THeadlessFrontEnd::WriteReadout()
{
    for (const TReadoutLine& line : readout_)
        out_.Print("%d %s %s\n", line.YOffset, line.Colour == ColourRed ? "red" : "black", line.Text.c_str());
}

void THeadlessFrontEnd::ShowProgress(std::int64_t pass)
{
    const auto now = std::chrono::steady_clock::now();
    if (now < nextProgress_) return;
    nextProgress_ = now + std::chrono::milliseconds(500);
    if (options_.Passes)
        std::fprintf(progress_, "\rpass %lld of %lld", static_cast<long long>(pass),
                     static_cast<long long>(*options_.Passes));
    else std::fprintf(progress_, "\rpass %lld (Ctrl+C ends the run)", static_cast<long long>(pass));
    std::fflush(progress_);
}

// Clears the progress line, once, before anything else is written to the
// terminal.
void THeadlessFrontEnd::EndProgress()
{
    if (progress_ && nextProgress_ != std::chrono::steady_clock::time_point{}) std::fputs("\r\033[K", progress_);
    nextProgress_ = {};
}

void THeadlessFrontEnd::WriteSection(TStoredLines& out) const
{
    WriteRowsSection(out, {passesToRows_, lastUnwritten_, readout_});
}

void THeadlessFrontEnd::ReadSection(TStoredLineReader& in, std::int64_t pass, Extended simTime)
{
    passesEnded_ = pass;
    if (const std::optional<Extended> end = options_.State.EndsAt()) endReached_ = TimeReached(simTime, *end);
    TRowsSection rows = ReadRowsSection(in, options_.Every);
    passesToRows_ = rows.Countdown;
    lastUnwritten_ = rows.Unwritten;
    readout_ = std::move(rows.Readout);
}
