// The zoom of a view: the trail's pixels against the plot's formula with
// the zoom applied by hand, and the zooms the window offers.
#include <gtest/gtest.h>

#include <cmath>

#include "display/view.h"
#include "display/zoom.h"
#include "numeric/x87.h"
#include "run/scripted_front_end.h"
#include "tests/support/fixtures.h"

namespace {

const TPlotFrame kDesign = PlotFrameFor(1020, 694);

// Runs the scripted program with a view attached and keeps what the view yields after each pass,
// so that the pixels can be checked once the run is over.
struct ZoomedRun : TScriptedFrontEnd {
    ZoomedRun(std::int64_t passes, TView view) : TScriptedFrontEnd(passes), trail(view) {}
    void PaintPlotArea(const TPixelRect&) override { trail.Begin(); }
    void PassEnded(const TPassReport& report) override
    {
        // The base class handles the report first, so that overriding this method does not cut off
        // the scripted run's own work at the end of a pass.
        TScriptedFrontEnd::PassEnded(report);
        for (const TViewedPixel& p : trail.AfterPass(report.Run.Frame, report.Run.State))
            seen.push_back({p, report.Run.State});
    }
    TViewTrail trail;
    // A pixel with a copy of the state it was made from. The copy is needed because the run moves
    // on, and the expected pixel can only be worked out from the positions of that same pass.
    struct TSeen {
        TViewedPixel Pixel;
        TBodyState State;
    };
    std::vector<TSeen> seen;
};

struct MappingCase {
    const char* Name;
    TView View;
};

class ZoomMapping : public testing::TestWithParam<MappingCase> {};

// Column 510 + trunc(((x - cx) K) / 0.005), row 347 - trunc((((y - cy) K)
// 1.75) / 0.01), x and y relative to the view's reference.
TEST_P(ZoomMapping, EveryPixelIsTheFormulasOfThePositionAboutTheCentre)
{
    const TView view = GetParam().View;
    ZoomedRun run(20000, view);
    EXPECT_EQ(RunMessage(run), "");
    // Without this, a view that yielded nothing would pass, as the loop below would check nothing.
    ASSERT_FALSE(run.seen.empty());
    for (const auto& [p, s] : run.seen) {
        const int k = p.Pixel.Body;
        // Only a view from a body has a reference to subtract here. A case with the centre of mass
        // would need its mean worked out in this place first.
        const long double refX = view.Kind == TView::TKind::Body ? s.X[view.Body] : 0.0L;
        const long double refY = view.Kind == TView::TKind::Body ? s.Y[view.Body] : 0.0L;
        // The centre is taken off before scaling. At scale 2 about the origin, a relative x of
        // 0.123 becomes 0.246, and 0.246 / 0.005 = 49.2 gives column 510 + 49 = 559.
        const long double x = ((s.X[k] - refX) - view.Zoom.CentreX) * view.Zoom.Scale;
        const long double y = ((s.Y[k] - refY) - view.Zoom.CentreY) * view.Zoom.Scale;
        // Truncation goes towards zero on both sides of the origin: -49.2 gives -49 and column
        // 461, where rounding down would give 460.
        EXPECT_EQ(p.Pixel.X, 510 + std::int64_t(std::trunc(x / 0.005L)));
        // The row is subtracted because rows grow downwards while y grows upwards. A relative y of
        // 0.123 at scale 2 gives 0.246 x 1.75 / 0.01 = 43.05, so row 347 - 43 = 304.
        EXPECT_EQ(p.Pixel.Y, 347 - std::int64_t(std::trunc((y * 1.75L) / 0.01L)));
        // Both bounds are strict: a pixel on a margin's own column counts as outside the plot.
        EXPECT_GT(p.Pixel.X, kDesign.Left + PlotLeftMargin);
        EXPECT_LT(p.Pixel.X, kDesign.Right - PlotRightMargin);
    }
    EXPECT_FALSE(FaultFlagRaised());
}

INSTANTIATE_TEST_SUITE_P(
    Views, ZoomMapping,
    testing::Values(MappingCase{"TwiceAboutTheOrigin", TView(TView::TKind::None, 0, TZoom{2, 0, 0})},
                    MappingCase{"QuarterAboutAPoint", TView(TView::TKind::None, 0, TZoom{0.25L, 1.5L, -0.5L})},
                    MappingCase{"EightfoldAboutBodyTwo", TView(TView::TKind::Body, 2, TZoom{8, 0.1L, 0})}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Zoom, TheDesignsZoomIsNoView) { EXPECT_TRUE(TView().IsDesign()); }

TEST(Zoom, InAndOutByTwoWithinTheirBounds)
{
    TZoom z;
    z.CentreX = 0.5L;
    // The functions return a new zoom and leave their argument alone, so the two steps out below
    // start again from scale 1: 1, 0.5, 0.25.
    EXPECT_EQ(ZoomedIn(z).Scale, 2);
    EXPECT_EQ(ZoomedIn(z).CentreX, 0.5L);
    EXPECT_EQ(ZoomedOut(ZoomedOut(z)).Scale, 0.25L);
    // Twice as many steps as the bound allows, so the scale must stop there instead of growing on.
    // Powers of two are exact in binary, which lets the scales be compared for equality.
    for (int i = 0; i < 2 * MaxZoomSteps; ++i) z = ZoomedIn(z);
    EXPECT_EQ(z.Scale, std::ldexp(1.0L, MaxZoomSteps));
    // The way from the upper bound to the lower one is 2 x MaxZoomSteps steps, so this count
    // overshoots it again.
    for (int i = 0; i < 4 * MaxZoomSteps; ++i) z = ZoomedOut(z);
    EXPECT_EQ(z.Scale, std::ldexp(1.0L, -MaxZoomSteps));
}

// Dragging the picture by a pixel moves the centre the other way by a
// pixel's width (0.005) or height (0.01 / 1.75) at the scale.
TEST(Zoom, PanningMovesTheCentreAgainstTheDrag)
{
    const TZoom z{4, 1, 1};
    const TZoom right = Panned(z, 8, 0);
    // 8 pixels of 0.005 are 0.04 units at scale 1 and 0.01 at scale 4, so the centre moves from 1
    // to 0.99. The grouping matters, as the results are compared exactly.
    EXPECT_EQ(right.CentreX, 1 - ((8 * 0.005L) / 4));
    EXPECT_EQ(right.CentreY, 1);
    const TZoom down = Panned(z, 0, 7);
    // Dragging down raises the centre, since y grows upwards: 7 x 0.01 / 1.75 = 0.04, divided by 4
    // is 0.01, which gives 1.01.
    EXPECT_EQ(down.CentreY, 1 + (((7 * 0.01L) / 1.75L) / 4));
    EXPECT_EQ(down.Scale, 4);
}

struct FitCase {
    const char* Name;
    std::vector<TPosition> Positions;
    TZoom Expected;
};

class FitZoom : public testing::TestWithParam<FitCase> {};

// The design's plot area is 690 x 694 pixels: 3.45 units wide, 3.9657…
// high at scale 1.
TEST_P(FitZoom, CentresTheBoxAndTakesTheLargestPowerOfTwoThatHoldsTwiceIt)
{
    const TZoom z = FittingZoom(GetParam().Positions, 690, 694);
    EXPECT_EQ(z.Scale, GetParam().Expected.Scale);
    EXPECT_EQ(z.CentreX, GetParam().Expected.CentreX);
    EXPECT_EQ(z.CentreY, GetParam().Expected.CentreY);
    // This matters most for the box from -1.1e4932 to 1.1e4932, whose width is beyond the largest
    // extended number: the fallback must leave no overflow flag behind.
    EXPECT_FALSE(FaultFlagRaised());
}

// The default bodies span -0.2 to 2, so the centre is 0.9 and the width 2.2. Twice that is 4.4,
// too wide for 3.45 at scale 1, but 2.2 at scale 0.5 fits.
INSTANTIATE_TEST_SUITE_P(Boxes, FitZoom,
                         testing::Values(
                             // Twice 0.4 wide: 0.8 x 4 = 3.2 fits 3.45, x 8 does not.
                             FitCase{"DefaultBodies", {{0.2L, 0}, {-0.2L, 0}, {2, 0}}, {0.5L, 0.9L, 0}},
                             FitCase{"CloseBinary", {{0.2L, 0}, {-0.2L, 0}}, {4, 0, 0}},
                             // 20 units wide: twice is 40, and 40 / 16 = 2.5 fits 3.45.
                             FitCase{"WideSystem", {{-10, 0}, {10, 1}}, {0.0625L, 0, 0.5L}},
                             // Twice 2 high is 4 > 3.9657: half the scale.
                             FitCase{"TallSystem", {{0, -1}, {0, 1}}, {0.5L, 0, 0}},
                             FitCase{"OnePointIsCentredAtTheDesignsScale", {{3, 4}}, {1, 3, 4}},
                             FitCase{"NothingToFit", {}, {1, 0, 0}},
                             FitCase{"BeyondRangeKeepsTheDesign", {{-1.1e4932L, 0}, {1.1e4932L, 0}}, {1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

struct BarCase {
    const char* Name;
    Extended Scale;
    Extended Length;
    int Pixels;
};

class ScaleBar : public testing::TestWithParam<BarCase> {};

// At most 120 pixels: 0.6 units at scale 1 hold 0.5 (100 pixels).
TEST_P(ScaleBar, TheLongestRoundLengthWithinTheWidth)
{
    const auto bar = ScaleBarFor(TZoom{GetParam().Scale, 0, 0}, 120);
    // The result is dereferenced below, so the test has to stop here if there is no bar.
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Length, GetParam().Length);
    EXPECT_EQ(bar->Pixels, GetParam().Pixels);
    EXPECT_FALSE(FaultFlagRaised());
}

// The pixel count is truncated. At scale 0.0625 a pixel is 0.08 units, so 120 pixels hold 9.6; the
// bar is 5 units long, and 5 / 0.08 = 62.5 gives 62.
INSTANTIATE_TEST_SUITE_P(Scales, ScaleBar,
                         testing::Values(BarCase{"Design", 1, 0.5L, 100}, BarCase{"Twice", 2, 0.2L, 80},
                                         BarCase{"Eightfold", 8, 0.05L, 80}, BarCase{"Sixteenth", 0.0625L, 5, 62},
                                         BarCase{"Tiny", 0.0009765625L, 500, 97}),
                         [](const auto& info) { return std::string(info.param.Name); });
