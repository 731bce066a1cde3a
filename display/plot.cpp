#include "display/plot.h"

#include "numeric/checked.h"

namespace {

// Truncation keeps exactly the values strictly between -2^63 - 1 and 2^63
// within the signed 64-bit range; both bounds are Extended values.
bool TruncatesInto64Bits(Extended x)
{
    constexpr Extended TwoPow63 = 9223372036854775808.0L;
    return x > -(TwoPow63 + 1) && x < TwoPow63;
}

// A scaled coordinate beyond the 64-bit range: either its own computation
// overflowed, which the checked replay reports, or the truncation fails.
template <class Scale>
[[noreturn, gnu::cold, gnu::noinline]] void ReportOutOfRange(Scale scale)
{
    scale(Checked{});
    throw FloatError(FloatFault::Invalid);
}

// Scales at full speed; a division by a non-zero constant or a product with
// one can only fault by overflowing, and an overflow lands outside the range
// that the truncation test admits anyway. Returns the low 32 bits of the
// truncated value.
template <class Scale>
std::uint32_t TruncLow32(Scale scale)
{
    const Extended x = scale(Extended{});
    if (!TruncatesInto64Bits(x)) ReportOutOfRange(scale);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(x));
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
    // Column first, then row: the first faulty step names the fault.
    const std::uint32_t column =
        TruncLow32([&](auto number) { return ValueOf(decltype(number)(s.X[k]) / PixelWidthX); });
    p.PixX[k] = Wrap32(column + static_cast<std::uint32_t>(frame.CenterX));
    const std::uint32_t row =
        TruncLow32([&](auto number) { return ValueOf((decltype(number)(s.Y[k]) * PixelFactorY) / PixelHeightY); });
    p.PixY[k] = Wrap32(static_cast<std::uint32_t>(frame.CenterY) - row);
    return p.PixX[k] != p.PrevPixX[k] || p.PixY[k] != p.PrevPixY[k];
}

std::optional<TTrailPixel> PlotBody(const TPlotFrame& frame, const TScreenPoints& p, int k)
{
    if (k > ColouredBodies) return std::nullopt;
    if (!(PlotLeftMargin < p.PixX[k] && p.PixX[k] < frame.Right - PlotRightMargin)) return std::nullopt;
    return TTrailPixel{k, p.PixX[k], p.PixY[k], TrailColour[k]};
}
