// The plot area as the trajectory window shows it after the same passes:
// black, each trail pixel in its body's colour, later pixels over earlier
// ones. Plain memory, no toolkit: qt_picture.h shows it to Qt, png_file.h
// encodes it.
#pragma once

#include <cstdint>
#include <vector>

#include "display/plot.h"

// A pixel as 0xFFRRGGBB, the layout of Qt's 32-bit RGB images.
using TRgb = std::uint32_t;

// The colour a trail pixel has on screen.
TRgb ScreenRgb(TColour colour);

class TTrailImage {
public:
    // Starts over on the black plot area a run paints, in client
    // coordinates; its right and bottom edges are excluded.
    void Begin(const TPixelRect& plotArea);
    // A pixel outside the plot area leaves no mark, as on screen.
    void Plot(const TTrailPixel& pixel);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // Row after row from the top, Width() pixels each.
    const std::vector<TRgb>& Pixels() const { return pixels_; }
    // Starts again on the plot area with the given pixels, as Pixels()
    // gave them; false, and a black area, when they are not the area's.
    bool Restore(const TPixelRect& plotArea, std::vector<TRgb> pixels);

private:
    std::vector<TRgb> pixels_;
    std::int32_t width_ = 0, height_ = 0;
    std::int32_t left_ = 0, top_ = 0;
};
