// The runner's pictures and views: a front end that passes every call on to
// the runner's own and keeps what --png, --svg and --frames ask for, exactly
// as the window would show it after the same passes; with --view, the
// view's pixels go in place of the run's own, to the pictures and to
// --pixels alike.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/keep_options.h"
#include "cli/svg_trails.h"
#include "display/view.h"
#include "render/qt_picture.h"
#include "run/forwarding_front_end.h"
#include "text/stored_lines.h"

class TPictureFrontEnd : public TForwardingFrontEnd {
public:
    TPictureFrontEnd(TRunFrontEnd& inner, const TKeepOptions& keep)
        : TForwardingFrontEnd(inner), keep_(keep), view_(keep.View)
    {}

    // After the run, whichever way it ended: writes --png and --svg. The
    // first picture or film frame (or the film's folder) that could not be
    // written, with the messages on `errors`; nothing when all were.
    std::optional<std::string> WritePictures(std::FILE* errors);
    // A film frame or the SVG's points could not be written: the run ends
    // at the end of that pass (status 4).
    bool Lost() const { return !frameError_.empty() || svg_.Failed(); }

    // What a snapshot keeps of the pictures (section "runner.pictures"):
    // the plot's pixels as a PNG, the view's screen points, the SVG's
    // points and the film's frame count; and the same put back for a run
    // that goes on in the given frame.
    void WriteSection(TStoredLines& out) const;
    void ReadSection(TStoredLineReader& in, const TPlotFrame& frame);

    std::int32_t ClientWidth() override { return width_ = inner_.ClientWidth(); }
    std::int32_t ClientHeight() override { return height_ = inner_.ClientHeight(); }
    void PaintPlotArea(const TPixelRect& black) override;
    // A lost picture ends the run as Escape does.
    bool KeyPressed(TKey key) override;
    void PlotPixel(const TTrailPixel& pixel) override;
    void ShowReadout(const TReadout& readout) override;
    void PassEnded(const TPassReport& report) override;
    void RunEnded(const TRunEnding& ending) override;

private:
    void WriteFrame(std::int64_t pass);
    bool Viewed() const { return !keep_.View.IsDesign(); }
    void Draw(const TTrailPixel& pixel);
    void KeepVertex(int body, Extended x, Extended y);
    void KeepPlottedVertex(const TBodyState& state);

    const TKeepOptions& keep_;
    std::int32_t width_ = 0, height_ = 0;
    TTrailImage image_;
    // With a view, the pixels of the view's trail take the place of the
    // run's own, pass by pass.
    TViewTrail view_;
    // The positions at which each body left a pixel, for --svg.
    TSvgTrails svg_;
    int plottedBody_ = 0;  // its vertex waits for the read-out that follows
    std::int64_t framesWritten_ = 0, lastFramePass_ = 0;
    std::string frameError_;
    std::string frameLost_;  // the frame, or the film's folder, that frameError_ is about
};
