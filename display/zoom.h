// The scale and centre of a view: the plot as designed shows 200 pixels per
// unit in x and 175 in y around the origin; a zoom multiplies positions by
// its scale about its centre before the plot maps them, so that an orbit
// larger or smaller than the design's plot can be seen whole.
#pragma once

#include <optional>
#include <vector>

#include "numeric/extended.h"

struct TZoom {
    Extended Scale = 1;  // the window only ever sets powers of two
    Extended CentreX = 0, CentreY = 0;

    bool IsDesign() const { return Scale == 1 && CentreX == 0 && CentreY == 0; }
    bool operator==(const TZoom&) const = default;
};

// Twice or half the scale, about the same centre; the scale stays within
// 2^-MaxZoomSteps .. 2^MaxZoomSteps.
constexpr int MaxZoomSteps = 40;
TZoom ZoomedIn(const TZoom& zoom);
TZoom ZoomedOut(const TZoom& zoom);

// The centre moved by whole pixels of the plot at the zoom's scale: a drag
// by (dx, dy) pixels, x to the right and y downwards as on the screen.
TZoom Panned(const TZoom& zoom, int dx, int dy);

// The zoom that shows these positions: centred on the middle of their
// bounding box, at the largest power-of-two scale at which twice the box
// (room for the orbits around the start) fits a plot area of the given
// size in pixels. The design's zoom when there is nothing to fit.
struct TPosition {
    Extended X, Y;
};
TZoom FittingZoom(const std::vector<TPosition>& positions, int areaWidth, int areaHeight);

// A position as the zoom shows it, for the plot's own mapping: the
// position's offset from the centre, times the scale. Throws FloatError on
// overflow.
TPosition Zoomed(const TZoom& zoom, Extended x, Extended y);

// A bar that shows the plot's length scale in x: the longest length of the
// form 1, 2 or 5 times a power of ten that the zoom maps to at most
// `maxPixels` pixels, and the pixels it covers, truncated as the plot
// truncates. Nothing when no such length can be formed.
struct TScaleBar {
    Extended Length;
    int Pixels;
};
std::optional<TScaleBar> ScaleBarFor(const TZoom& zoom, int maxPixels);
