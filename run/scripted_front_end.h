// A run without a window: the keyboard played by a script of passes, and
// what the run hands out kept as asked. Tests, benchmarks and fuzzing use it
// as it is or extend it.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "run/run.h"

class TScriptedFrontEnd : public TRunFrontEnd {
public:
    // Escape at the end of pass `passes`; Backspace at the end of pass
    // `holdAfter` (never when 0), and Space at once.
    explicit TScriptedFrontEnd(std::int64_t passes, std::int64_t holdAfter = 0) : passes_(passes), holdAfter_(holdAfter)
    {}

    // The run's inputs; set before the run.
    FieldTexts Texts = DefaultFieldTexts(",");
    std::string Separator = ",";
    std::int32_t Width = 1020, Height = 694;

    // What to keep of what the run hands out; nothing by default.
    enum class TReadouts { None, Last, All };
    struct TRecord {
        bool Pixels = false;
        TReadouts Readouts = TReadouts::None;
        bool Steps = false;  // Dt and HoldReference of every pass
        bool KeyTests = false;
    } Record;

    struct TPlotted {
        std::int64_t Pass;
        TTrailPixel Pixel;
    };
    std::vector<TPlotted> Pixels;
    std::vector<std::vector<TReadoutLine>> Readouts;
    std::vector<Extended> Steps;
    std::vector<int> Holds;
    std::vector<TKey> KeyTests;
    int PlotAreaPaints = 0;
    int MessageRounds = 0;
    int Pauses = 0;

    // After the run: the passes it completed, its bodies as it left them,
    // the read-out last shown (when recorded), and the error that ended it (null after
    // Escape).
    std::int64_t PassesEnded() const { return passesEnded_; }
    const TBodyState& FinalState() const { return finalState_; }
    Extended FinalSimTime() const { return finalSimTime_; }
    const std::vector<TReadoutLine>& LastReadout() const { return lastReadout_; }
    std::exception_ptr Error() const { return error_; }

    std::int32_t ClientWidth() override { return Width; }
    std::int32_t ClientHeight() override { return Height; }
    void PaintPlotArea(const TPixelRect&) override { ++PlotAreaPaints; }
    FieldTexts ReadFieldTexts() override { return Texts; }
    std::string DecimalSeparator() override { return Separator; }
    bool KeyPressed(TKey key) override;
    void ProcessMessages() override { ++MessageRounds; }
    void PlotPixel(const TTrailPixel& pixel) override;
    void ShowReadout(const TReadout& readout) override;
    void PassEnded(const TPassReport& report) override;
    // A continued run counts its passes on from where it stands.
    void RunResumed(const TPassReport& report) override { passesEnded_ = report.Pass; }
    void PauseBegan(const TPassReport&) override { ++Pauses; }
    void RunEnded(const TRunEnding& ending) override;

private:
    std::int64_t passes_;
    std::int64_t holdAfter_;
    std::int64_t passesEnded_ = 0;
    std::vector<TReadoutLine> lastReadout_;
    TBodyState finalState_{};
    Extended finalSimTime_ = 0;
    std::exception_ptr error_;
};

// The message of the error a run leaves with, or "" when Escape ended it.
std::string RunMessage(TRunFrontEnd& frontEnd);
