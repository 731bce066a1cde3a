// A run's front end in the trajectory window: the client area, the fields,
// the key source, event processing and the plot widget. One lives for each
// run.
#pragma once

#include <optional>
#include <vector>

#include "archive/snapshot.h"
#include "display/fading_trails.h"
#include "display/view.h"
#include "gui/run_key_filter.h"
#include "run/run.h"

class Tf_Form2;
class TPlotWidget;

class TQtFrontEnd : public TRunFrontEnd {
public:
    // Draws the trails in `view`.
    TQtFrontEnd(Tf_Form2& form, const TView& view);

    // For a run that goes on from a checkpoint: the texts and separator it
    // was started from, and the read-out it showed there (none: the first
    // moved body shows it).
    void GoOnFrom(const TRunOrigin& origin, std::vector<TReadoutLine> readout);

    std::int32_t ClientWidth() override;
    std::int32_t ClientHeight() override;
    void PaintPlotArea(const TPixelRect& black) override;
    FieldTexts ReadFieldTexts() override;
    std::string DecimalSeparator() override { return separator_; }
    bool KeyPressed(TKey key) override;
    void ProcessMessages() override;
    void PlotPixel(const TTrailPixel& pixel) override;
    void ShowReadout(const TReadout& readout) override;
    void RunResumed(const TPassReport& report) override;
    void PassEnded(const TPassReport& report) override;
    void PauseBegan(const TPassReport& report) override;
    void WaitWhilePaused() override;
    void PauseEnded(const TPassReport& report) override;
    void RunEnded(const TRunEnding& ending) override;

private:
    void Draw(const TTrailPixel& pixel);
    // The read-out as the window shows it after the run's latest moved body.
    std::vector<TReadoutLine> ReadoutShown(const TRunState& run) const;
    void KeepStop(std::int64_t pass, const TRunState& run);

    Tf_Form2& form_;
    TPlotWidget& plot_;
    std::string separator_;  // fields and read-out use the same, for the whole run
    FieldTexts texts_{};     // as the run read them
    TView drawnIn_;
    // The read-out shows the time at which the latest moved body began its
    // step: with the pairs, which only a moved body updates, it is the
    // read-out shown. Before the run's first moved body, the one it went on
    // from, if any.
    std::optional<Extended> readoutTime_;
    std::vector<TReadoutLine> readoutGoneOnFrom_;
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
