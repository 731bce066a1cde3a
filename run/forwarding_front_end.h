// A front end that passes every question and event on to another one: the
// base of front ends that add to a front end (pictures, analysis) and
// override only what they add.
#pragma once

#include "run/run.h"

// An override takes the call away from the wrapped front end, so it must pass the call on itself
// where that one is still to hear of it. Answers come back unchanged, which lets wrappers be
// stacked.
class TForwardingFrontEnd : public TRunFrontEnd {
public:
    // The inner front end is held by reference and must outlive this object.
    explicit TForwardingFrontEnd(TRunFrontEnd& inner) : inner_(inner) {}

    std::int32_t ClientWidth() override { return inner_.ClientWidth(); }
    std::int32_t ClientHeight() override { return inner_.ClientHeight(); }
    void PaintPlotArea(const TPixelRect& black) override { inner_.PaintPlotArea(black); }
    FieldTexts ReadFieldTexts() override { return inner_.ReadFieldTexts(); }
    FieldTexts FieldTextsAsWritten(const FieldTexts& read) override { return inner_.FieldTextsAsWritten(read); }
    std::string DecimalSeparator() override { return inner_.DecimalSeparator(); }
    bool Newtonian() override { return inner_.Newtonian(); }
    std::optional<Extended> EndTime() override { return inner_.EndTime(); }
    // The run relies on a key test clearing the key's pressed-since state, so one question here
    // stays one question inside; a second could miss the press.
    bool KeyPressed(TKey key) override { return inner_.KeyPressed(key); }
    void ProcessMessages() override { inner_.ProcessMessages(); }
    void PlotPixel(const TTrailPixel& pixel) override { inner_.PlotPixel(pixel); }
    void ShowReadout(const TReadout& readout) override { inner_.ShowReadout(readout); }
    void RunBegan(const TPassReport& report) override { inner_.RunBegan(report); }
    void RunResumed(const TPassReport& report) override { inner_.RunResumed(report); }
    // RunPassesAfter calls this before it tests Backspace and Escape, so an override can settle
    // here what KeyPressed answers for the same pass.
    void PassEnded(const TPassReport& report) override { inner_.PassEnded(report); }
    void PauseBegan(const TPassReport& report) override { inner_.PauseBegan(report); }
    void WaitWhilePaused() override { inner_.WaitWhilePaused(); }
    void PauseEnded(const TPassReport& report) override { inner_.PauseEnded(report); }
    void RunEnded(const TRunEnding& ending) override { inner_.RunEnded(ending); }

protected:
    TRunFrontEnd& inner_;
};
