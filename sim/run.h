// A run: read the inputs, set the bodies up, then integrate pass after pass,
// handing every moved body to the display, until Escape or an error.
#pragma once

#include <cstdint>
#include <string>

#include "display/plot.h"
#include "display/readout.h"
#include "elements/pair_elements.h"
#include "sim/body_state.h"
#include "sim/run_inputs.h"

enum class TKey { Escape, Backspace, Space };

// Everything of one run; zero when the run begins.
struct TRunState {
    TBodyState State{};
    TPairElements Pairs{};
    TPlotFrame Frame{};
    TScreenPoints Points{};
    Extended SimTime = 0;
    Extended Dt = 0;
    Extended StepDivisor = 0;
    int HoldReference = 0;
};

struct TPassReport {
    std::int64_t Pass;  // numbered from 1
    const TRunState& Run;
};

// What a run needs from the program around it: a window, or a command line.
class TRunFrontEnd {
public:
    virtual ~TRunFrontEnd() = default;

    // The client area whose size fixes the plot frame, read once per run.
    virtual std::int32_t ClientWidth() = 0;
    virtual std::int32_t ClientHeight() = 0;
    virtual void PaintPlotArea(const TPixelRect& black) = 0;

    virtual FieldTexts ReadFieldTexts() = 0;
    virtual std::string DecimalSeparator() = 0;

    // Pressed: down now, or pressed since the previous test of that key.
    virtual bool KeyPressed(TKey key) = 0;

    // Once for every body whose pixel changed, before its pixel is drawn.
    virtual void ProcessMessages() = 0;
    virtual void PlotPixel(const TTrailPixel& pixel) = 0;
    // After the pair updates of a moved body. DrawReadout turns the source
    // into lines; the source is valid during the call only.
    virtual void ShowReadout(const TReadoutSource& source) = 0;

    // After the time update of every pass, before the keys are tested.
    virtual void PassEnded(const TPassReport&) {}
};

// Runs until Escape; every error (ConversionError, BodyCountError,
// FloatError) leaves the call with the run's state discarded.
void RunTrajectories(TRunFrontEnd& frontEnd);
