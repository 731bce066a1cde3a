// Views of the plot: the trails drawn relative to a moving reference, the
// centre of mass or one body, rather than to the origin. No view is on by
// default; without one the plot is exactly as designed.
#pragma once

#include <vector>

#include "display/plot.h"

struct TView {
    enum class TKind { None, CentreOfMass, Body };
    TKind Kind = TKind::None;
    int Body = 0;  // the reference body of TKind::Body, 1..MaxBodies
};

// A pixel of a view's trail, with the relative position it maps.
struct TViewedPixel {
    TTrailPixel Pixel;
    Extended X, Y;
};

// A view's trail, pass by pass: after each pass every body's position
// relative to the reference is mapped to its pixel exactly as the plot maps
// positions, and a body whose pixel changed leaves one under the plot's
// rules. A body that does not take part stays at the origin. Watching never
// ends or changes the run: a position that cannot be computed or mapped
// leaves no pixel, and the x87 fault flags stay as they were.
class TViewTrail {
public:
    explicit TViewTrail(const TView& view) : view_(view) {}

    // Starts a run: every screen point at (0, 0), as the run's own.
    void Begin() { points_ = {}; }

    // The pixels the pass left, in body order.
    const std::vector<TViewedPixel>& AfterPass(const TPlotFrame& frame, const TBodyState& state);

private:
    void MapBodies(const TPlotFrame& frame, const TBodyState& state);

    TView view_;
    TScreenPoints points_{};
    TBodyState relative_{};
    std::vector<TViewedPixel> pixels_;
};
