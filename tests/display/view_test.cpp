// Views of the plot: the trails relative to a body or the centre of mass,
// mapped as the plot maps positions, and never a fault of the run.
#include <gtest/gtest.h>

#include <set>

#include "display/view.h"
#include "numeric/checked.h"
#include "numeric/x87.h"
#include "run/scripted_front_end.h"
#include "tests/support/fixtures.h"

namespace {

const TPlotFrame kDesign = PlotFrameFor(1020, 694);

// A scripted run that feeds a view after every pass.
struct ViewedRun : TScriptedFrontEnd {
    ViewedRun(std::int64_t passes, TView view) : TScriptedFrontEnd(passes), trail(view) {}
    void PaintPlotArea(const TPixelRect&) override { trail.Begin(); }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        for (const TViewedPixel& p : trail.AfterPass(report.Run.Frame, report.Run.State)) {
            pixels.push_back(p);
            states.push_back(report.Run.State);
        }
    }
    TViewTrail trail;
    std::vector<TViewedPixel> pixels;
    std::vector<TBodyState> states;
};

TEST(ViewTrail, FromABodyThatBodyStaysAtTheOriginAndTheOthersMoveAroundIt)
{
    ViewedRun run(20000, {TView::TKind::Body, 1});
    EXPECT_EQ(RunMessage(run), "");
    int bodyOne = 0;
    std::set<int> bodies;
    for (std::size_t i = 0; i < run.pixels.size(); ++i) {
        const TViewedPixel& p = run.pixels[i];
        const TBodyState& s = run.states[i];
        bodies.insert(p.Pixel.Body);
        EXPECT_EQ(p.X, s.X[p.Pixel.Body] - s.X[1]);
        EXPECT_EQ(p.Y, s.Y[p.Pixel.Body] - s.Y[1]);
        // The plot's own mapping of the relative position.
        TBodyState relative;
        relative.X[1] = p.X;
        relative.Y[1] = p.Y;
        TScreenPoints points{};
        MapToPixel(kDesign, points, relative, 1);
        EXPECT_EQ(p.Pixel.X, points.PixX[1]);
        EXPECT_EQ(p.Pixel.Y, points.PixY[1]);
        if (p.Pixel.Body == 1) {
            ++bodyOne;
            EXPECT_EQ(p.Pixel.X, 510);
            EXPECT_EQ(p.Pixel.Y, 347);
        }
    }
    EXPECT_EQ(bodyOne, 1);  // once, in the first pass, away from (0, 0)
    // Body 3, right of the plot as designed, comes into it seen from body 1.
    EXPECT_EQ(bodies, (std::set<int>{1, 2, 3}));
    EXPECT_GT(run.pixels.size(), 100u);
}

TEST(ViewTrail, CentreOfMassIsTheMassWeightedMean)
{
    TViewTrail view({TView::TKind::CentreOfMass, 0});
    const TBodyState s = MakeState({{1, 0.5L, 0, 0, 0, 0, 3}, {-1, -0.5L, 0, 0, 0, 0, 1}});
    const std::vector<TViewedPixel> pixels = view.AfterPass(kDesign, s);
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[0].X, 0.5L);
    EXPECT_EQ(pixels[0].Y, 0.25L);
    EXPECT_EQ(pixels[1].X, -1.5L);
    EXPECT_EQ(pixels[1].Y, -0.75L);
    EXPECT_EQ(pixels[0].Pixel.X, 510 + 100);
    EXPECT_EQ(pixels[1].Pixel.Y, 347 + 131);
    // Unchanged pixels leave nothing the next time.
    EXPECT_TRUE(view.AfterPass(kDesign, s).empty());
}

// Positions the view cannot compute or map leave no pixel, never a fault,
// and no fault flag behind for the run's next check.
TEST(ViewTrail, WhatCannotBeShownIsLeftOutWithoutAFault)
{
    struct Case {
        const char* Name;
        TView View;
        TBodyState State;
    };
    const Case cases[] = {
        {"DifferenceOverflows",
         {TView::TKind::Body, 2},
         MakeState({{1e4930L, 0, 0, 0, 0, 0, 1}, {-1e4930L, 0, 0, 0, 0, 0, 1}})},
        {"BeyondTheMappableRange",
         {TView::TKind::Body, 2},
         MakeState({{1e30L, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}})},
        {"MassesSumToZero",
         {TView::TKind::CentreOfMass, 0},
         MakeState({{1, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, -1}})},
    };
    for (const Case& c : cases) {
        ClearFloatFlags();
        TViewTrail view(c.View);
        EXPECT_TRUE(view.AfterPass(kDesign, c.State).empty()) << c.Name;
        EXPECT_FALSE(FaultFlagRaised()) << c.Name;
    }
}

}  // namespace
