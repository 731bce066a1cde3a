#include "cli/headless_front_end.h"

#include <utility>

namespace {

constexpr std::int64_t kProgressCheckEvery = 1 << 14;  // passes between clock reads

}  // namespace

THeadlessFrontEnd::THeadlessFrontEnd(const TRunOptions& options, std::string decimalSeparator, std::FILE* out,
                                     std::FILE* progress)
    : options_(options), separator_(std::move(decimalSeparator)), out_(out), progress_(progress)
{
    if (options_.Mode == TOutputMode::Csv) std::fputs("pass,t,dt,body,x,y,z,vx,vy,vz\n", out_);
}

bool THeadlessFrontEnd::KeyPressed(TKey key)
{
    switch (key) {
    case TKey::Backspace:
        // Tested once per pass, after the pass has ended.
        return options_.HoldAfter && passesEnded_ == *options_.HoldAfter;
    case TKey::Space:
        return true;
    case TKey::Escape: return stopRequested_ != 0 || (options_.Passes && passesEnded_ >= *options_.Passes);
    }
    return false;
}

void THeadlessFrontEnd::PlotPixel(const TTrailPixel& pixel)
{
    if (options_.Mode != TOutputMode::Pixels) return;
    std::fprintf(out_, "%lld %d %d %d\n", static_cast<long long>(passesEnded_ + 1), pixel.Body, pixel.X, pixel.Y);
}

void THeadlessFrontEnd::ShowReadout(const TReadout& readout)
{
    if (options_.Mode == TOutputMode::Readout) readout_ = readout.Lines();
}

void THeadlessFrontEnd::PassEnded(const TPassReport& report)
{
    passesEnded_ = report.Pass;
    if (options_.Mode == TOutputMode::Csv && report.Pass % options_.Every == 0) WriteBodies(report.Pass, report.Run);
    if (progress_ && report.Pass % kProgressCheckEvery == 0) ShowProgress(report.Pass);
}

// The rows of the last pass when Escape ended the run between two passes
// that --every writes.
void THeadlessFrontEnd::RunEnded(const TRunEnding& ending)
{
    if (!ending.Error && options_.Mode == TOutputMode::Csv && ending.PassesCompleted != lastWrittenPass_)
        WriteBodies(ending.PassesCompleted, ending.Run);
}

void THeadlessFrontEnd::WriteBodies(std::int64_t pass, const TRunState& run)
{
    // 21 significant digits read back to the same Extended value.
    const TBodyState& s = run.State;
    for (int k = 1; k <= s.BodyCount; ++k) {
        std::fprintf(out_, "%lld,%.21Lg,%.21Lg,%d,%.21Lg,%.21Lg,%.21Lg,%.21Lg,%.21Lg,%.21Lg\n",
                     static_cast<long long>(pass), run.SimTime, run.Dt, k, s.X[k], s.Y[k], s.Z[k], s.VX[k], s.VY[k],
                     s.VZ[k]);
    }
    lastWrittenPass_ = pass;
}

void THeadlessFrontEnd::WriteReadout()
{
    for (const TReadoutLine& line : readout_)
        std::fprintf(out_, "%d %s %s\n", line.YOffset, line.Colour == ColourRed ? "red" : "black", line.Text.c_str());
}

void THeadlessFrontEnd::ShowProgress(std::int64_t pass)
{
    const auto now = std::chrono::steady_clock::now();
    if (now < nextProgress_) return;
    nextProgress_ = now + std::chrono::milliseconds(500);
    if (options_.Passes)
        std::fprintf(progress_, "\rpass %lld of %lld", static_cast<long long>(pass),
                     static_cast<long long>(*options_.Passes));
    else
        std::fprintf(progress_, "\rpass %lld (Ctrl+C ends the run)", static_cast<long long>(pass));
    std::fflush(progress_);
}

void THeadlessFrontEnd::EndProgress()
{
    if (progress_ && nextProgress_ != std::chrono::steady_clock::time_point{}) std::fputs("\r\033[K", progress_);
}
