#include "render/trail_svg.h"

#include <utility>

#include "text/number_format.h"

namespace {

std::string Whole(int v) { return std::to_string(v); }

// $00BBGGRR as #rrggbb.
std::string CssColour(TColour colour)
{
    auto channel = [&](int shift) { return HexDigits((colour >> shift) & 0xFF, 2, TLetterCase::Lower); };
    return "#" + channel(0) + channel(8) + channel(16);
}

// The first polyline of a trail is "body1", as a trail of one polyline has
// it; the ones that go on from it are "body1-2", "body1-3", ...
std::string PolylineHead(int body, int part, TColour colour)
{
    const std::string id = "body" + Whole(body) + (part == 1 ? "" : "-" + Whole(part));
    return "    <polyline id=\"" + id + "\" stroke=\"" + CssColour(colour) +
           "\" vector-effect=\"non-scaling-stroke\" points=\"";
}

const char* const PolylineTail = "\"/>\n";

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

std::string TrailSvgPoint(const TModelPoint& point, bool first)
{
    // The space goes before a point, so a writer need not know whether another one follows.
    return (first ? "" : " ") + ExtendedText(point.X, 12) + ',' + ExtendedText(point.Y, 12);
}

const char* const TrailSvgTail = "  </g>\n</svg>\n";

TTrailSvgPolylines::TTrailSvgPolylines(int body, TColour colour, TSink sink)
    : body_(body), colour_(colour), sink_(std::move(sink))
{
    sink_(PolylineHead(body_, part_, colour_));
}

// Points are separated by one space; none has a space inside.
void TTrailSvgPolylines::Take(std::string_view points)
{
    std::size_t unwritten = 0, pointStart = 0;
    bool begunHere = false;
    for (std::size_t space = points.find(' '); space != std::string_view::npos; space = points.find(' ', space + 1)) {
        if (++pointsEnded_ == TrailSvgPolylinePoints) {
            sink_(points.substr(unwritten, space - unwritten));
            Split(begunHere ? std::string(points.substr(pointStart, space - pointStart))
                            : pointBegun_ + std::string(points.substr(0, space)));
            unwritten = space;  // the separator goes on after the joint
        }
        pointStart = space + 1;
        begunHere = true;
    }
    sink_(points.substr(unwritten));
    pointBegun_ = begunHere ? std::string(points.substr(pointStart)) : pointBegun_ + std::string(points);
}

// The next polyline begins with the vertex the last one ended with.
void TTrailSvgPolylines::Split(std::string_view joint)
{
    sink_(PolylineTail);
    sink_(PolylineHead(body_, ++part_, colour_));
    sink_(joint);
    pointsEnded_ = 1;
}

void TTrailSvgPolylines::End() { sink_(PolylineTail); }
