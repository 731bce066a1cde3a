// Views of the plot: the trails drawn relative to a moving reference, the
// centre of mass or one body, rather than to the origin, and at a zoom. No
// view is on by default; without one the plot is exactly as designed.
#pragma once

#include <string>
#include <vector>

#include "display/plot.h"
#include "display/zoom.h"

struct TView {
    enum class TKind { None, CentreOfMass, Body };
    TView() = default;
    TView(TKind kind, int body, TZoom zoom = {}) : Kind(kind), Body(body), Zoom(zoom) {}

    TKind Kind = TKind::None;
    int Body = 0;  // the reference body of TKind::Body, 1..MaxBodies
    TZoom Zoom;

    // The run's own pixels, with no view in their place.
    bool IsDesign() const { return Kind == TKind::None && Zoom.IsDesign(); }
};

// "as designed", "centre of mass", "body 2", each followed by the zoom when
// it is not the design's: " ×4 about (0.5, -1)".
std::string ViewName(const TView& view);

// Each body's position relative to the view's reference, before its zoom.
// Throws FloatError where a position cannot be formed.
std::vector<TPosition> RelativePositions(const TView& view, const TBodyState& state);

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

    // Each body's screen point in the view, and the same put back: what a
    // snapshot of the run keeps of the view's trail.
    const TScreenPoints& Points() const { return points_; }
    void RestorePoints(const TScreenPoints& points) { points_ = points; }

    // The pixels the pass left, in body order.
    const std::vector<TViewedPixel>& AfterPass(const TPlotFrame& frame, const TBodyState& state);

private:
    void MapBodies(const TPlotFrame& frame, const TBodyState& state);

    TView view_;
    TScreenPoints points_{};
    TBodyState relative_{};
    std::vector<TViewedPixel> pixels_;
};
