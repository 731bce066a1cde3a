// The trails as a drawing: each body's path as an SVG polyline through the
// positions at which it left a trail pixel, in model coordinates, inside a
// group whose transform is the plot's own mapping to the plot area's pixels
// (200 pixels per unit in x, 175 in y, y up, the origin at the centre of
// the client area).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "display/plot.h"

struct TModelPoint {
    Extended X, Y;
};

// An SVG document the size of the plot area, black behind the trails, in
// pieces, for a writer that keeps the points on disk while a run goes on:
// the head, then each trail's polylines (TTrailSvgPolylines, fed with its
// points as TrailSvgPoint wrote them, the first with first = true), then
// the tail.
std::string TrailSvgHead(const TPlotFrame& frame);
std::string TrailSvgPoint(const TModelPoint& point, bool first);
extern const char* const TrailSvgTail;

// The most points one polyline holds. A long run leaves millions of
// vertices per body, and XML readers refuse an attribute of more than a few
// megabytes (libxml2 refuses one of more than 10 MB), so a longer trail is
// drawn as several polylines (ids body1, body1-2, body1-3, ...), each
// beginning at the vertex where the one before it ends: the path is drawn
// unbroken, through the same vertices.
constexpr std::int64_t TrailSvgPolylinePoints = 10000;

// One trail's polylines, written to `sink` while its points come in pieces
// of any length.
class TTrailSvgPolylines {
public:
    using TSink = std::function<void(std::string_view)>;
    // Writes the first polyline's head.
    TTrailSvgPolylines(int body, TColour colour, TSink sink);
    void Take(std::string_view points);
    // Writes the last polyline's tail.
    void End();

private:
    void Split(std::string_view joint);

    int body_;
    TColour colour_;
    TSink sink_;
    int part_ = 1;
    std::int64_t pointsEnded_ = 0;  // points of this polyline followed by a separator
    std::string pointBegun_;        // the start of the point that a piece left unfinished
};
