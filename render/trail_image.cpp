#include "render/trail_image.h"

#include <algorithm>
#include <utility>

namespace {

constexpr TRgb kOpaque = 0xFF000000u;

}  // namespace

TRgb ScreenRgb(TColour colour)
{
    // TColour is 0x00BBGGRR, as the window's colours are written.
    return kOpaque | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

void TTrailImage::Begin(const TPixelRect& plotArea)
{
    left_ = plotArea.Left;
    top_ = plotArea.Top;
    width_ = std::max(0, plotArea.Right - plotArea.Left);
    height_ = std::max(0, plotArea.Bottom - plotArea.Top);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), ScreenRgb(ColourBlack));
}

bool TTrailImage::Restore(const TPixelRect& plotArea, std::vector<TRgb> pixels)
{
    Begin(plotArea);
    if (pixels.size() != pixels_.size()) return false;
    pixels_ = std::move(pixels);
    return true;
}

void TTrailImage::Plot(const TTrailPixel& pixel)
{
    // In 64 bits: a pixel far outside must not wrap into the image.
    const std::int64_t x = std::int64_t(pixel.X) - left_, y = std::int64_t(pixel.Y) - top_;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y * width_ + x)] = ScreenRgb(pixel.Colour);
}
