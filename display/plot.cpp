/*
 * Derives the plot geometry from the client size and turns body positions into screen points and
 * trail pixels. MapToPixel moves a body's point; PlotBody only reads it, so it must run afterwards
 * to see the new position. The frame passed to both has to be the same one, or the column bounds
 * no longer match the points.
 */
#include "display/plot.h"

#include "sim/body_view.h"

namespace {

const TColour TrailColour[] = {0, ColourBlue, ColourYellow, ColourRed, ColourGreen};
constexpr int ColouredBodies = 4;

}  // namespace

TPlotFrame PlotFrameFor(std::int32_t clientWidth, std::int32_t clientHeight)
{
    TPlotFrame f;
    f.Left = 0;
    f.Top = 0;
    f.Right = clientWidth;
    f.Bottom = clientHeight;
    f.CenterX = (f.Left + f.Right) / 2;
    f.CenterY = (f.Top + f.Bottom) / 2;
    return f;
}

TPixelRect PlotAreaRect(const TPlotFrame& frame)
{
    return {frame.Left + PlotLeftMargin, frame.Top, frame.Right - PlotRightMargin, frame.Bottom};
}

bool MapToPixel(const TPlotFrame& frame, TScreenPoints& p, const TBodyState& s, int k)
{
    // The offset is complete before PlacePixel writes, so a FloatError here leaves both the
    // current and the previous point untouched.
    const TPixelOffset offset =
        Guarded([](auto bodies, int body) { return PixelOffsetOf(bodies.X[body], bodies.Y[body]); }, s, k);
    return PlacePixel(frame, p, k, offset);
}

std::optional<TTrailPixel> PlotBody(const TPlotFrame& frame, const TScreenPoints& p, int k)
{
    if (k > ColouredBodies) return std::nullopt;
    // With a client width of 800, columns 191 to 659 pass.
    if (!(PlotLeftMargin < p.PixX[k] && p.PixX[k] < frame.Right - PlotRightMargin)) return std::nullopt;
    return TTrailPixel{k, p.PixX[k], p.PixY[k], TrailColour[k]};
}

std::optional<TColour> TrailColourOf(int k)
{
    if (k < 1 || k > ColouredBodies) return std::nullopt;
    return TrailColour[k];
}
