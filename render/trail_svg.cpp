#include "render/trail_svg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "text/number_format.h"

namespace {

std::string Format(const char* format, auto... values)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// $00BBGGRR as #rrggbb.
std::string CssColour(TColour colour)
{
    return Format("#%02x%02x%02x", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                  unsigned((colour >> 16) & 0xFF));
}

}  // namespace

std::string TrailSvg(const TPlotFrame& frame, const std::vector<TTrailPath>& trails)
{
    const TPixelRect area = PlotAreaRect(frame);
    const int width = area.Right - area.Left, height = area.Bottom - area.Top;
    // x / 0.005 and y * 1.75 / 0.01, shifted from client to plot-area pixels.
    const std::string transform = Format("matrix(200 0 0 -175 %d %d)", frame.CenterX - area.Left, frame.CenterY - area.Top);

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n",
                  width, height, width, height);
    svg += Format("  <rect width=\"%d\" height=\"%d\" fill=\"#000000\"/>\n", width, height);
    svg += "  <g transform=\"" + transform + "\" fill=\"none\" stroke-width=\"1\">\n";
    for (const TTrailPath& trail : trails) {
        svg += Format("    <polyline id=\"body%d\" stroke=\"", trail.Body) + CssColour(trail.Colour) +
               "\" vector-effect=\"non-scaling-stroke\" points=\"";
        for (std::size_t i = 0; i < trail.Points.size(); ++i) {
            if (i > 0) svg += ' ';
            svg += ExtendedText(trail.Points[i].X, 12) + ',' + ExtendedText(trail.Points[i].Y, 12);
        }
        svg += "\"/>\n";
    }
    svg += "  </g>\n</svg>\n";
    return svg;
}

void SaveSvg(const std::string& svg, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw PictureError("cannot write '" + path + "': " + std::strerror(errno));
    const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !written)
        throw PictureError("cannot write '" + path + "': " + std::strerror(written ? errno : error));
}
