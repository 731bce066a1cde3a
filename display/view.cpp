#include "display/view.h"

#include "numeric/checked.h"
#include "numeric/x87.h"

namespace {

struct TPoint {
    Checked X, Y;
};

// The centre of mass of the bodies that take part, in body order, or the
// reference body's position.
TPoint Reference(const TView& view, const TBodyState& s)
{
    if (view.Kind == TView::TKind::Body) return {s.X[view.Body], s.Y[view.Body]};
    Checked mass = 0, x = 0, y = 0;
    for (int k = 1; k <= s.BodyCount; ++k) {
        mass = mass + s.Mass[k];
        x = x + (Checked(s.Mass[k]) * s.X[k]);
        y = y + (Checked(s.Mass[k]) * s.Y[k]);
    }
    return {x / mass, y / mass};
}

}  // namespace

const std::vector<TViewedPixel>& TViewTrail::AfterPass(const TPlotFrame& frame, const TBodyState& state)
{
    pixels_.clear();
    const bool flagsBefore = FaultFlagRaised();
    try {
        MapBodies(frame, state);
    } catch (const FloatError&) {
        // Beyond what the view can show: this pass leaves no more pixels.
    }
    if (!flagsBefore && FaultFlagRaised()) ClearFloatFlags();
    return pixels_;
}

void TViewTrail::MapBodies(const TPlotFrame& frame, const TBodyState& state)
{
    const TPoint reference = Reference(view_, state);
    const int count = std::min<int>(state.BodyCount, MaxBodies);
    for (int k = 1; k <= count; ++k) {
        relative_.X[k] = (Checked(state.X[k]) - reference.X).value();
        relative_.Y[k] = (Checked(state.Y[k]) - reference.Y).value();
    }
    for (int k = 1; k <= count; ++k) {
        if (!MapToPixel(frame, points_, relative_, k)) continue;
        if (const auto pixel = PlotBody(frame, points_, k)) pixels_.push_back({*pixel, relative_.X[k], relative_.Y[k]});
    }
}
