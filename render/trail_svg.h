// The trails as a drawing: each body's path as an SVG polyline through the
// positions at which it left a trail pixel, in model coordinates, inside a
// group whose transform is the plot's own mapping to the plot area's pixels
// (200 pixels per unit in x, 175 in y, y up, the origin at the centre of
// the client area).
#pragma once

#include <string>

#include "display/plot.h"

struct TModelPoint {
    Extended X, Y;
};

// An SVG document the size of the plot area, black behind the trails, in
// pieces, for a writer that keeps the points on disk while a run goes on:
// the head, then for each trail its polyline's head, its points (the first
// with first = true) and its tail, then the tail.
std::string TrailSvgHead(const TPlotFrame& frame);
std::string TrailSvgPolylineHead(int body, TColour colour);
std::string TrailSvgPoint(const TModelPoint& point, bool first);
extern const char* const TrailSvgPolylineTail;
extern const char* const TrailSvgTail;
