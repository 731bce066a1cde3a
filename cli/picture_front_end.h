// The runner's pictures: a front end that passes every call on to the
// runner's own and keeps what --png, --svg and --frames ask for, exactly as
// the window would show it after the same passes.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "cli/keep_options.h"
#include "render/trail_image.h"
#include "render/trail_svg.h"
#include "run/run.h"

class TPictureFrontEnd : public TRunFrontEnd {
public:
    TPictureFrontEnd(TRunFrontEnd& inner, const TKeepOptions& keep) : inner_(inner), keep_(keep) {}

    // After the run, whichever way it ended: writes --png and --svg. False
    // when a picture or a film frame could not be written, with the
    // messages on `errors`.
    bool WritePictures(std::FILE* errors);

    std::int32_t ClientWidth() override { return width_ = inner_.ClientWidth(); }
    std::int32_t ClientHeight() override { return height_ = inner_.ClientHeight(); }
    void PaintPlotArea(const TPixelRect& black) override;
    FieldTexts ReadFieldTexts() override { return inner_.ReadFieldTexts(); }
    std::string DecimalSeparator() override { return inner_.DecimalSeparator(); }
    // A film frame that cannot be written ends the run as Escape does.
    bool KeyPressed(TKey key) override;
    void ProcessMessages() override { inner_.ProcessMessages(); }
    void PlotPixel(const TTrailPixel& pixel) override;
    void ShowReadout(const TReadout& readout) override;
    void PassEnded(const TPassReport& report) override;
    void PauseBegan(const TPassReport& report) override { inner_.PauseBegan(report); }
    void WaitWhilePaused() override { inner_.WaitWhilePaused(); }
    void PauseEnded(const TPassReport& report) override { inner_.PauseEnded(report); }
    void RunEnded(const TRunEnding& ending) override;

private:
    void WriteFrame(std::int64_t pass);

    TRunFrontEnd& inner_;
    const TKeepOptions& keep_;
    std::int32_t width_ = 0, height_ = 0;
    TTrailImage image_;
    // By body number: the bodies that leave pixels, 1 to 4, each with the
    // positions at which it left one.
    std::array<TTrailPath, 5> paths_{};
    int plottedBody_ = 0;
    std::int64_t framesWritten_ = 0, lastFramePass_ = 0;
    std::string frameError_;
};
