// The chaos indicators over long runs of the built-in set-ups: <Y> close to
// 2 for quasi-periodic motion, and growing, with a clearly positive LCN,
// for the breaking Lagrange triangle and the Pythagorean bodies until the
// escape that ends them, where the runner's events end it. Minutes on one
// core, so labelled `long`.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/run/megno_support.h"

namespace {

TEST(MegnoLongRun, RegularMotionComesCloseToTwo)
{
    struct Case {
        const char* id;
        std::int64_t passes;
        double tolerance;
    };
    const Case cases[] = {
        {"trojan", 60'000'000, 0.05},
        {"circumbinary-stable", 20'000'000, 0.005},
        {"pseudo-newtonian-rosette", 20'000'000, 0.03},
    };
    for (const Case& c : cases) {
        const TMegnoRun run = Followed(Preset(c.id), c.passes, c.passes);
        EXPECT_EQ(run.Message, "") << c.id;
        EXPECT_FALSE(run.Ending) << c.id;
        EXPECT_NEAR(static_cast<double>(RowAt(run, c.passes).Values.MeanMegno), 2.0, c.tolerance) << c.id;
    }
}

// Until the escape: <Y> well above 2 and the LCN clearly positive; the
// escape ends the indicator in the pass where the runner's events list it.
TEST(MegnoLongRun, ChaosGrowsUntilTheEscapeEndsIt)
{
    for (const TSetupTexts& setup : {Preset("lagrange-triangle"), PythagoreanAtStepOne()}) {
        const std::string id = setup.Name;
        const TMegnoRun run = Followed(setup, 40'000'000, 1'000'000);
        const std::optional<TRunnerEvent> escape = RunnerEnding(setup, 40'000'000);
        ASSERT_TRUE(escape) << id;
        EXPECT_EQ(escape->Type, "escape") << id;
        ASSERT_TRUE(run.Ending && run.Ending->Event) << id;
        EXPECT_EQ(MegnoEndingName(*run.Ending), std::string("escape")) << id;
        EXPECT_EQ(run.Ending->Pass, escape->Pass) << id;
        EXPECT_EQ(run.Ending->Event->I, escape->I) << id;
        EXPECT_EQ(run.Ending->Event->J, escape->J) << id;
        Extended most = 0;
        for (const TMegnoRow& row : run.Rows)
            if (IsFormed(row.Values.MeanMegno)) most = std::max(most, row.Values.MeanMegno);
        const TMegnoValues last = run.Rows.back().Values;
        EXPECT_GT(most, 10) << id;
        EXPECT_GT(last.MeanMegno, 10) << id;
        EXPECT_GT(last.Lcn, 0.2) << id;
    }
}

// Later in the Pythagorean run, through many close approaches, the LCN
// still agrees with two nearby runs of the engine.
TEST(MegnoLongRun, TheLcnAgreesWithNearbyRunsThroughCloseApproaches)
{
    constexpr std::int64_t pass = 6'000'000;
    const TMegnoRun run = Followed(PythagoreanAtStepOne(), pass, pass);
    const Extended lcn = RowAt(run, pass).Values.Lcn;
    const Extended shadow = ShadowLcn(PythagoreanAtStepOne(), pass, 1e-11L);
    EXPECT_NEAR(static_cast<double>(lcn / shadow), 1.0, 0.1)
        << static_cast<double>(lcn) << " " << static_cast<double>(shadow);
}

}  // namespace
