// Runs with the chaos indicators on: what they read for regular and for
// chaotic motion, checked against physics (an analytic growth rate, two
// nearby runs of the engine alone), how they end, and that the bodies move
// as without them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "numeric/quiet_flags.h"
#include "run/scripted_front_end.h"
#include "tests/run/megno_support.h"

namespace {

// Quasi-periodic motion: the tangent vector grows linearly and <Y> tends
// to 2. Passes and tolerances from the values these runs reach (the long
// runs in megno_long_test.cpp come closer).
TEST(MegnoRun, RegularMotionTendsToTwo)
{
    struct Case {
        TSetupTexts setup;
        std::int64_t passes;
        double tolerance;
    };
    const Case cases[] = {
        {Preset("circumbinary-stable"), 1'000'000, 0.01},
        {Preset("pseudo-newtonian-rosette"), 2'000'000, 0.1},
        // Without rs the same start is a Kepler ellipse of eccentricity 0.75.
        {WithNewtonianSwitch(Preset("pseudo-newtonian-rosette")), 2'000'000, 0.1},
    };
    for (const Case& c : cases) {
        const TMegnoRun run = Followed(c.setup, c.passes, c.passes);
        EXPECT_EQ(run.Message, "") << c.setup.Name;
        EXPECT_FALSE(run.Ending) << c.setup.Name;
        const TMegnoValues v = RowAt(run, c.passes).Values;
        EXPECT_NEAR(static_cast<double>(v.MeanMegno), 2.0, c.tolerance) << c.setup.Name;
        EXPECT_GT(v.Lcn, 0) << c.setup.Name;
    }
}

// Before it breaks up, the equal-mass Lagrange triangle turning at
// omega = sqrt(3) moves away from its rigid rotation as exp(lambda t), with
// lambda^4 + omega^2 lambda^2 + (27/4) omega^4 beta = 0 and beta = 1/3
// (the sum of the mass products over the total mass squared): the real
// part of lambda is omega sqrt(3/2) cos(atan2(sqrt(8), -1) / 2) = sqrt(3/2).
TEST(MegnoRun, TheLagrangeTriangleGrowsAtTheRateOfItsInstability)
{
    const TMegnoRun run = Followed(Preset("lagrange-triangle"), 300'000, 100'000);
    const TMegnoRow early = RowAt(run, 100'000), late = RowAt(run, 300'000);
    const Extended rate = ((late.Values.Lcn * late.T) - (early.Values.Lcn * early.T)) / (late.T - early.T);
    EXPECT_NEAR(static_cast<double>(rate), std::sqrt(1.5), std::sqrt(1.5) * 0.01);
    EXPECT_GT(late.Values.MeanMegno, 8);
    EXPECT_GT(late.Values.MeanMegno, early.Values.MeanMegno * 2);
}

// The LCN against the growth of the separation of two nearby runs. The
// offset is large enough that the two runs' roundings stay far below it
// and small enough that the separation stays a small change of the motion
// (the Pythagorean bodies pass within 1e-4 of each other).
TEST(MegnoRun, TheLcnIsTheGrowthRateOfTheSeparationOfNearbyRuns)
{
    struct Case {
        TSetupTexts setup;
        std::int64_t pass;
        Extended offset;
    };
    const Case cases[] = {
        {Preset("lagrange-triangle"), 300'000, 1e-14L},
        {PythagoreanAtStepOne(), 1'000'000, 1e-11L},
    };
    for (const Case& c : cases) {
        const TMegnoRun run = Followed(c.setup, c.pass, c.pass);
        const Extended lcn = RowAt(run, c.pass).Values.Lcn;
        const Extended shadow = ShadowLcn(c.setup, c.pass, c.offset);
        EXPECT_GT(lcn, 1) << c.setup.Name;
        EXPECT_NEAR(static_cast<double>(lcn / shadow), 1.0, 0.1) << c.setup.Name << ": " << static_cast<double>(shadow);
    }
}

// The indicator reads the bodies and leaves no fault flag: with it on, the
// steps and the bodies are those of a run without it, to the last bit
// (a chaotic run would spread any difference).
TEST(MegnoRun, TheBodiesMoveAsWithoutTheIndicator)
{
    const TSetupTexts setup = Preset("pythagorean");
    constexpr std::int64_t passes = 300'000;
    struct Stepped : TScriptedFrontEnd {
        using TScriptedFrontEnd::TScriptedFrontEnd;
        TMegno Megno;
        bool Following = false;
        void RunBegan(const TPassReport& report) override
        {
            if (Following) Megno.Begin(report.Run.State);
        }
        void PassEnded(const TPassReport& report) override
        {
            TScriptedFrontEnd::PassEnded(report);
            if (Following) Megno.AfterPass(report.Pass, report.Run.State, report.Run.SimTime, report.Run.Dt);
        }
    };
    Stepped plain(passes), followed(passes);
    followed.Following = true;
    for (Stepped* run : {&plain, &followed}) {
        run->Texts = setup.Texts, run->Separator = setup.Separator, run->Record.Steps = true;
        EXPECT_EQ(RunMessage(*run), "");
    }
    EXPECT_TRUE(SameBits(followed.Steps, plain.Steps));
    const TBodyState &a = followed.FinalState(), &b = plain.FinalState();
    for (const TBodyArray TBodyState::*column :
         {&TBodyState::X, &TBodyState::Y, &TBodyState::Z, &TBodyState::VX, &TBodyState::VY, &TBodyState::VZ,
          &TBodyState::AX, &TBodyState::AY, &TBodyState::AZ, &TBodyState::JX, &TBodyState::JY, &TBodyState::JZ})
        EXPECT_TRUE(SameBits({(a.*column).begin(), (a.*column).end()}, {(b.*column).begin(), (b.*column).end()}));
    EXPECT_TRUE(SameBits({followed.FinalSimTime()}, {plain.FinalSimTime()}));
    EXPECT_TRUE(IsFormed(followed.Megno.Values().Lcn));
}

// An escape, a plunge or a capture ends the indicator with that event, in
// the pass where the runner (a separate process) lists it, and the run
// with it; the values are those of that pass, all formed.
TEST(MegnoRun, AnEscapePlungeOrCaptureEndsTheIndicator)
{
    // Heavy body of 1e7 at the origin: rs = 0.19703, 3 rs = 0.59110.
    const TSetupTexts cases[] = {
        Custom("escape", {{"--count", "2"},
                          {"--x1", "-49.5"},
                          {"--x2", "49.5"},
                          {"--vx1", "-0.5"},
                          {"--vx2", "0.5"},
                          {"--vy1", "0.01"},
                          {"--vy2", "-0.01"},
                          {"--m1", "1"},
                          {"--m2", "1"}}),
        // Inside 3 rs and falling without a barrier from the start: no
        // capture begins, the plunge does.
        Custom("plunge", {{"--count", "2"},
                          {"--x1", "0"},
                          {"--vy1", "0"},
                          {"--m1", "1e7"},
                          {"--x2", "0.394"},
                          {"--vx2", "-100"},
                          {"--vy2", "300"},
                          {"--m2", "1"}}),
        Preset("isco-inside"),
    };
    for (const TSetupTexts& setup : cases) {
        const std::optional<TRunnerEvent> expected = RunnerEnding(setup, 1'000'000);
        ASSERT_TRUE(expected) << setup.Name;
        EXPECT_EQ(expected->Type, setup.Name == "isco-inside" ? "capture" : setup.Name) << setup.Name;
        const TMegnoRun run = Followed(setup, 1'000'000, 1'000'000);
        ASSERT_TRUE(run.Ending) << setup.Name;
        ASSERT_TRUE(run.Ending->Event) << setup.Name;
        const TEvent& e = *run.Ending->Event;
        EXPECT_EQ(MegnoEndingName(*run.Ending), expected->Type) << setup.Name;
        EXPECT_EQ(run.Ending->Pass, expected->Pass) << setup.Name;
        EXPECT_EQ(e.Pass, expected->Pass) << setup.Name;
        EXPECT_EQ(e.I, expected->I) << setup.Name;
        EXPECT_EQ(e.J, expected->J) << setup.Name;
        EXPECT_EQ(run.Passes, expected->Pass) << setup.Name;
        const TMegnoValues v = run.Rows.back().Values;
        EXPECT_EQ(run.Rows.back().Pass, expected->Pass) << setup.Name;
        EXPECT_TRUE(IsFormed(v.Megno) && IsFormed(v.MeanMegno) && IsFormed(v.Lcn)) << setup.Name;
    }
}

// A run that ends with a fault: the indicator's last values are those of
// the last pass completed, whole and the same as a run that stops there.
TEST(MegnoRun, AFaultLeavesTheLastValuesWhole)
{
    struct Case {
        TSetupTexts setup;
        std::int64_t completed;
        Extended escapeRadius;  // beyond where the bodies are flung, so that no escape ends the indicator first
    };
    const Case cases[] = {
        {Custom("a body drifts beyond the mappable range", {{"--count", "2"},
                                                            {"--x1", "4.611e16"},
                                                            {"--y1", "0"},
                                                            {"--vx1", "1"},
                                                            {"--vy1", "0.5"},
                                                            {"--x2", "0"},
                                                            {"--vy2", "0"}}),
         6, 100},
        {Custom("a close encounter flings the bodies out of range", {{"--count", "2"},
                                                                     {"--x1", "-1"},
                                                                     {"--x2", "1"},
                                                                     {"--vx1", "0.5"},
                                                                     {"--vx2", "-0.5"},
                                                                     {"--vy1", "0.001"},
                                                                     {"--vy2", "-0.001"},
                                                                     {"--step", "0.00001"}}),
         34, 1e300L},
    };
    for (const Case& c : cases) {
        const TMegnoRun failed = Followed(c.setup, 100, 1, c.escapeRadius);
        EXPECT_EQ(failed.Message, "Invalid floating point operation") << c.setup.Name;
        EXPECT_EQ(failed.Passes, c.completed) << c.setup.Name;
        EXPECT_FALSE(failed.Ending) << c.setup.Name;
        const TMegnoRow last = failed.Rows.back();
        EXPECT_EQ(last.Pass, c.completed) << c.setup.Name;
        EXPECT_TRUE(IsFormed(last.Values.Megno) && IsFormed(last.Values.MeanMegno) && IsFormed(last.Values.Lcn))
            << c.setup.Name;
        const TMegnoValues stopped = Followed(c.setup, c.completed, c.completed, c.escapeRadius).Rows.back().Values;
        EXPECT_TRUE(SameBits({last.Values.Megno, last.Values.MeanMegno, last.Values.Lcn},
                             {stopped.Megno, stopped.MeanMegno, stopped.Lcn}))
            << c.setup.Name;
    }
}

// Rows at pass 0 (no values yet), every k-th pass and the last.
TEST(MegnoRun, RowsComeAtPassZeroEveryKthPassAndTheLast)
{
    const TMegnoRun run = Followed(Preset("lagrange-triangle"), 25, 10);
    std::vector<std::int64_t> passes;
    for (const TMegnoRow& row : run.Rows) passes.push_back(row.Pass);
    EXPECT_EQ(passes, (std::vector<std::int64_t>{0, 10, 20, 25}));
    const TMegnoValues none = run.Rows.front().Values;
    EXPECT_FALSE(IsFormed(none.Megno) || IsFormed(none.MeanMegno) || IsFormed(none.Lcn));
    EXPECT_EQ(run.Rows.front().T, 0);
    EXPECT_GT(run.Rows.back().T, 0);
    EXPECT_FALSE(FaultFlagRaised());
}

}  // namespace
