// The engine on its own, for the benchmarks: the default bodies, nothing
// drawn, no messages, and Escape once a given number of passes has ended.
#pragma once

#include <benchmark/benchmark.h>

#include "sim/run.h"

class TSilentFrontEnd : public TRunFrontEnd {
public:
    explicit TSilentFrontEnd(std::int64_t passes) : passes_(passes) {}

    std::int32_t ClientWidth() override { return 1020; }
    std::int32_t ClientHeight() override { return 694; }
    void PaintPlotArea(const TPixelRect&) override {}
    FieldTexts ReadFieldTexts() override { return DefaultFieldTexts(","); }
    std::string DecimalSeparator() override { return ","; }
    bool KeyPressed(TKey key) override { return key == TKey::Escape && ended_ >= passes_; }
    void ProcessMessages() override {}
    void PlotPixel(const TTrailPixel&) override {}
    void ShowReadout(const TReadoutSource& source) override { benchmark::DoNotOptimize(&source); }
    void PassEnded(const TPassReport& report) override
    {
        ended_ = report.Pass;
        finalX_ = report.Run.State.X[1];
    }

    // Body 1's x after the last pass, to compare runs by.
    Extended FinalX() const { return finalX_; }

private:
    std::int64_t passes_;
    std::int64_t ended_ = 0;
    Extended finalX_ = 0;
};
