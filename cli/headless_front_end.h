// The run's front end on a command line: keys from the pass count and an
// interrupt, output as CSV rows, trail pixels or the final read-out.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

#include "cli/run_options.h"
#include "run/run.h"

class THeadlessFrontEnd : public TRunFrontEnd {
public:
    THeadlessFrontEnd(const TRunOptions& options, std::string decimalSeparator, std::FILE* out,
                      std::FILE* progress);

    // Makes Escape count as pressed at the end of the current pass; safe
    // to call from a signal handler.
    void RequestStop() { stopRequested_ = 1; }

    // The read-out as the last DrawReadout left it, for --readout.
    void WriteReadout();
    void EndProgress();

    std::int32_t ClientWidth() override { return options_.Width; }
    std::int32_t ClientHeight() override { return options_.Height; }
    void PaintPlotArea(const TPixelRect&) override {}
    FieldTexts ReadFieldTexts() override { return ResolveFieldTexts(options_, separator_); }
    std::string DecimalSeparator() override { return separator_; }
    bool KeyPressed(TKey key) override;
    void ProcessMessages() override {}
    void PlotPixel(const TTrailPixel& pixel) override;
    void ShowReadout(const TReadout& readout) override;
    void PassEnded(const TPassReport& report) override;
    void RunEnded(const TRunEnding& ending) override;

private:
    void WriteBodies(std::int64_t pass, const TRunState& run);
    void ShowProgress(std::int64_t pass);

    const TRunOptions& options_;
    std::string separator_;
    std::FILE* out_;
    std::FILE* progress_;  // null when quiet or not a terminal
    volatile std::sig_atomic_t stopRequested_ = 0;
    std::int64_t passesEnded_ = 0;
    std::int64_t lastWrittenPass_ = 0;
    std::vector<TReadoutLine> readout_;
    std::chrono::steady_clock::time_point nextProgress_{};
};
