#include "display/plot.h"

#include "sim/body_view.h"

namespace {

// Body k's position in pixels from the origin: column x / 0.005 and row
// (y * 1.75) / 0.01, each truncated toward zero to 64 bits. Column first,
// then row: the first faulty step names the fault.
template <class T>
std::array<std::int64_t, 2> PixelOffsetIn(TBodies<T> s, int k)
{
    return {TruncateToInt64(s.X[k] / PixelWidthX), TruncateToInt64((s.Y[k] * PixelFactorY) / PixelHeightY)};
}

std::int32_t Wrap32(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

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
    p.PrevPixX[k] = p.PixX[k];
    p.PrevPixY[k] = p.PixY[k];
    const auto [column, row] = Guarded([](auto bodies, int body) { return PixelOffsetIn(bodies, body); }, s, k);
    // Only the low 32 bits of each take part; the sums wrap around.
    p.PixX[k] = Wrap32(static_cast<std::uint32_t>(column) + static_cast<std::uint32_t>(frame.CenterX));
    p.PixY[k] = Wrap32(static_cast<std::uint32_t>(frame.CenterY) - static_cast<std::uint32_t>(row));
    return p.PixX[k] != p.PrevPixX[k] || p.PixY[k] != p.PrevPixY[k];
}

std::optional<TTrailPixel> PlotBody(const TPlotFrame& frame, const TScreenPoints& p, int k)
{
    if (k > ColouredBodies) return std::nullopt;
    if (!(PlotLeftMargin < p.PixX[k] && p.PixX[k] < frame.Right - PlotRightMargin)) return std::nullopt;
    return TTrailPixel{k, p.PixX[k], p.PixY[k], TrailColour[k]};
}
