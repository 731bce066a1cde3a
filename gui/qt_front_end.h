// A run's front end in the trajectory window: the client area, the fields,
// the key source, event processing and the plot widget. One lives for each
// run.
#pragma once

#include <optional>

#include "display/fading_trails.h"
#include "display/view.h"
#include "gui/run_key_filter.h"
#include "run/run.h"

class Tf_Form2;
class TPlotWidget;

class TQtFrontEnd : public TRunFrontEnd {
public:
    explicit TQtFrontEnd(Tf_Form2& form);

    std::int32_t ClientWidth() override;
    std::int32_t ClientHeight() override;
    void PaintPlotArea(const TPixelRect& black) override;
    FieldTexts ReadFieldTexts() override;
    std::string DecimalSeparator() override { return separator_; }
    bool KeyPressed(TKey key) override;
    void ProcessMessages() override;
    void PlotPixel(const TTrailPixel& pixel) override;
    void ShowReadout(const TReadout& readout) override;
    void PassEnded(const TPassReport& report) override;
    void PauseBegan(const TPassReport& report) override;
    void WaitWhilePaused() override;
    void PauseEnded(const TPassReport& report) override;
    void RunEnded(const TRunEnding& ending) override;

private:
    void Draw(const TTrailPixel& pixel);

    Tf_Form2& form_;
    TPlotWidget& plot_;
    std::string separator_;  // fields and read-out use the same, for the whole run
    // A view chosen in the window's menus draws in place of the run's own
    // pixels, pass by pass, for the whole run.
    bool viewed_;
    TViewTrail view_;
    std::optional<TFadingTrails> fading_;  // chosen in the plot's menu
    TRunKeyFilter runKeys_;
    // A run processes messages when a body's pixel changes; one that moves
    // no pixel for QuietPasses passes (a stall of time after a plunge, a
    // step far below a pixel) processes them all the same, so that the
    // window still answers: Escape, a close request, the status line.
    static constexpr std::int32_t QuietPasses = 1 << 16;
    std::int32_t quietPasses_ = 0;
    Extended lastTime_ = 0;  // t after the previous pass
    bool stalled_ = false;
};
