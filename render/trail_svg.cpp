#include "render/trail_svg.h"

#include "text/number_format.h"

namespace {

std::string Whole(int v) { return std::to_string(v); }

// $00BBGGRR as #rrggbb.
std::string CssColour(TColour colour)
{
    auto channel = [&](int shift) { return HexDigits((colour >> shift) & 0xFF, 2, TLetterCase::Lower); };
    return "#" + channel(0) + channel(8) + channel(16);
}

}  // namespace

std::string TrailSvgHead(const TPlotFrame& frame)
{
    const TPixelRect area = PlotAreaRect(frame);
    const std::string width = Whole(area.Right - area.Left), height = Whole(area.Bottom - area.Top);
    // x / 0.005 and y * 1.75 / 0.01, shifted from client to plot-area pixels.
    const std::string transform =
        "matrix(200 0 0 -175 " + Whole(frame.CenterX - area.Left) + " " + Whole(frame.CenterY - area.Top) + ")";

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    svg += "  <rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#000000\"/>\n";
    svg += "  <g transform=\"" + transform + "\" fill=\"none\" stroke-width=\"1\">\n";
    return svg;
}

std::string TrailSvgPolylineHead(int body, TColour colour)
{
    return "    <polyline id=\"body" + Whole(body) + "\" stroke=\"" + CssColour(colour) +
           "\" vector-effect=\"non-scaling-stroke\" points=\"";
}

std::string TrailSvgPoint(const TModelPoint& point, bool first)
{
    return (first ? "" : " ") + ExtendedText(point.X, 12) + ',' + ExtendedText(point.Y, 12);
}

const char* const TrailSvgPolylineTail = "\"/>\n";
const char* const TrailSvgTail = "  </g>\n</svg>\n";
