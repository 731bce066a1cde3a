/*
 * Places bodies relative to a view's reference and turns them into trail pixels. On each pass
 * AfterPass empties pixels_ and has MapBodies take the reference, fill relative_ and then map and
 * plot from it; points_ carries each body's screen point from one pass to the next. The vector
 * AfterPass returns is the member itself, so its content lasts until the next call.
 * RelativePositions uses the same reference but stops before the zoom and lets FloatError through.
 */
#include "display/view.h"

#include "numeric/checked.h"
#include "numeric/quiet_flags.h"
#include "text/number_format.h"

namespace {

struct TPoint {
    Checked X, Y;
};

// The centre of mass of the bodies that take part, in body order, the
// reference body's position, or the origin.
TPoint Reference(const TView& view, const TBodyState& s)
{
    if (view.Kind == TView::TKind::None) return {0, 0};
    if (view.Kind == TView::TKind::Body) return {s.X[view.Body], s.Y[view.Body]};
    // The mass-weighted mean: masses 3 and 1 at x = 0 and 4 give 4 / 4 = 1. Body order matters
    // because it decides the rounding.
    Checked mass = 0, x = 0, y = 0;
    for (int k = 1; k <= s.BodyCount; ++k) {
        mass = mass + s.Mass[k];
        x = x + (Checked(s.Mass[k]) * s.X[k]);
        y = y + (Checked(s.Mass[k]) * s.Y[k]);
    }
    return {x / mass, y / mass};
}

}  // namespace

std::vector<TPosition> RelativePositions(const TView& view, const TBodyState& state)
{
    const TPoint reference = Reference(view, state);
    std::vector<TPosition> positions;
    for (int k = 1; k <= std::min<int>(state.BodyCount, MaxBodies); ++k)
        positions.push_back({(Checked(state.X[k]) - reference.X).value(), (Checked(state.Y[k]) - reference.Y).value()});
    return positions;
}

const std::vector<TViewedPixel>& TViewTrail::AfterPass(const TPlotFrame& frame, const TBodyState& state)
{
    pixels_.clear();
    TQuietFlags quiet;
    try {
        MapBodies(frame, state);
    } catch (const FloatError&) {
        // Beyond what the view can show: this pass leaves no more pixels.
    }
    return pixels_;
}

void TViewTrail::MapBodies(const TPlotFrame& frame, const TBodyState& state)
{
    const TPoint reference = Reference(view_, state);
    const int count = std::min<int>(state.BodyCount, MaxBodies);
    // Every position is formed before the first is mapped, so a fault in this loop leaves the pass
    // without pixels and points_ untouched.
    for (int k = 1; k <= count; ++k) {
        const TPosition zoomed = Zoomed(view_.Zoom, (Checked(state.X[k]) - reference.X).value(),
                                        (Checked(state.Y[k]) - reference.Y).value());
        relative_.X[k] = zoomed.X;
        relative_.Y[k] = zoomed.Y;
    }
    for (int k = 1; k <= count; ++k) {
        if (!MapToPixel(frame, points_, relative_, k)) continue;
        // The stored X and Y are those after the zoom, as relative_ holds them.
        if (const auto pixel = PlotBody(frame, points_, k)) pixels_.push_back({*pixel, relative_.X[k], relative_.Y[k]});
    }
}

std::string ViewName(const TView& view)
{
    std::string name = view.Kind == TView::TKind::None           ? "as designed"
                       : view.Kind == TView::TKind::CentreOfMass ? "centre of mass"
                                                                 : "body " + std::to_string(view.Body);
    if (view.Zoom.IsDesign()) return name;
    return name + " \u00d7" + ExtendedText(view.Zoom.Scale, 6) + " about (" + ExtendedText(view.Zoom.CentreX, 6) +
           ", " + ExtendedText(view.Zoom.CentreY, 6) + ")";
}
