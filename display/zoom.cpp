#include "display/zoom.h"

#include <algorithm>
#include <cmath>

#include "display/plot.h"
#include "numeric/checked.h"
#include "numeric/quiet_flags.h"
#include "numeric/x87.h"

namespace {

constexpr Extended MaxScale = 1099511627776.0L;      // 2^40
constexpr Extended MinScale = 1 / 1099511627776.0L;  // 2^-40

// Zoom arithmetic happens between runs, on the user's request: a fault
// leaves the zoom as it was and no flag behind for the next run's checks.
template <class F>
TZoom OrKept(const TZoom& kept, F compute)
{
    TQuietFlags quiet;
    try {
        return compute();
    } catch (const FloatError&) {
        return kept;
    }
}

}  // namespace

TZoom ZoomedIn(const TZoom& zoom)
{
    TZoom in = zoom;
    in.Scale = std::min(MaxScale, zoom.Scale * 2);
    return in;
}

TZoom ZoomedOut(const TZoom& zoom)
{
    TZoom out = zoom;
    out.Scale = std::max(MinScale, zoom.Scale / 2);
    return out;
}

TZoom Panned(const TZoom& zoom, int dx, int dy)
{
    return OrKept(zoom, [&] {
        TZoom panned = zoom;
        panned.CentreX = (Checked(zoom.CentreX) - ((Checked(Extended(dx)) * PixelWidthX) / zoom.Scale)).value();
        panned.CentreY =
            (Checked(zoom.CentreY) + (((Checked(Extended(dy)) * PixelHeightY) / PixelFactorY) / zoom.Scale)).value();
        return panned;
    });
}

TZoom FittingZoom(const std::vector<TPosition>& positions, int areaWidth, int areaHeight)
{
    if (positions.empty() || areaWidth <= 0 || areaHeight <= 0) return {};
    return OrKept(TZoom{}, [&] {
        Checked minX = positions[0].X, maxX = minX, minY = positions[0].Y, maxY = minY;
        for (const TPosition& p : positions) {
            minX = std::min(minX, Checked(p.X), [](Checked a, Checked b) { return a < b; });
            maxX = std::max(maxX, Checked(p.X), [](Checked a, Checked b) { return a < b; });
            minY = std::min(minY, Checked(p.Y), [](Checked a, Checked b) { return a < b; });
            maxY = std::max(maxY, Checked(p.Y), [](Checked a, Checked b) { return a < b; });
        }
        TZoom fit;
        fit.CentreX = ((minX + maxX) / 2).value();
        fit.CentreY = ((minY + maxY) / 2).value();
        // Twice the box's extent, in units, that the area holds at scale 1.
        const Checked wide = (maxX - minX) * 2, high = (maxY - minY) * 2;
        if (wide == 0 && high == 0) return fit;  // one point: any scale would fit it
        const Checked areaWide = Checked(Extended(areaWidth)) * PixelWidthX;
        const Checked areaHigh = (Checked(Extended(areaHeight)) * PixelHeightY) / PixelFactorY;
        const auto fits = [&](Extended scale) { return !(areaWide < (wide * scale)) && !(areaHigh < (high * scale)); };
        fit.Scale = 1;
        while (fit.Scale < MaxScale && fits(fit.Scale * 2)) fit.Scale = fit.Scale * 2;
        while (fit.Scale > MinScale && !fits(fit.Scale)) fit.Scale = fit.Scale / 2;
        return fit;
    });
}

TPosition Zoomed(const TZoom& zoom, Extended x, Extended y)
{
    return {((Checked(x) - zoom.CentreX) * zoom.Scale).value(), ((Checked(y) - zoom.CentreY) * zoom.Scale).value()};
}

std::optional<TScaleBar> ScaleBarFor(const TZoom& zoom, int maxPixels)
{
    TQuietFlags quiet;
    std::optional<TScaleBar> bar;
    try {
        // The length that covers maxPixels, rounded down to 1, 2 or 5 x 10^n.
        const Extended longest = ((Checked(Extended(maxPixels)) * PixelWidthX) / zoom.Scale).value();
        // Whole powers of ten are exact; a length below 1 is divided by one,
        // so that 0.5 or 0.2 are the nearest Extended values to them.
        const Extended exponent = std::floor(std::log10(longest));
        const Extended decade = std::pow(10.0L, std::fabs(exponent));
        for (const Extended step : {5.0L, 2.0L, 1.0L}) {
            const Extended length = (exponent < 0 ? Checked(step) / decade : Checked(step) * decade).value();
            if (length > longest) continue;
            const std::int64_t pixels = TruncateToInt64((Checked(length) * zoom.Scale) / PixelWidthX);
            bar = TScaleBar{length, int(pixels)};
            break;
        }
    } catch (const FloatError&) {
        bar.reset();
    }
    return bar;
}
