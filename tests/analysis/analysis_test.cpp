#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/run_analysis.h"
#include "numeric/quiet_flags.h"
#include "run/scripted_front_end.h"
#include "setups/presets.h"
#include "sim/kernel.h"
#include "tests/support/fixtures.h"

namespace {

// A scripted run followed by the analysis, pass by pass, as the runner
// follows it. It ends after `passes` or at the end of the pass that brings
// an event of type `stopOn`.
struct AnalysedRun : TScriptedFrontEnd {
    explicit AnalysedRun(std::int64_t passes) : TScriptedFrontEnd(passes) { Separator = "."; }

    // Two bodies: the heavy one at rest at the origin, the light one at
    // (x, 0, 0) moving at (vx, vy, 0).
    void Pair(const std::string& heavy, const std::string& light, const std::string& x, const std::string& vx,
              const std::string& vy)
    {
        Texts = DefaultFieldTexts(".");
        auto set = [&](int body, TQuantity q, const std::string& text) { Texts[FieldOf(body, q).Number - 1] = text; };
        Texts[FieldNumbered(1).Number - 1] = "2";
        set(1, TQuantity::X, "0"), set(1, TQuantity::VY, "0"), set(1, TQuantity::Mass, heavy);
        set(2, TQuantity::X, x), set(2, TQuantity::VX, vx), set(2, TQuantity::VY, vy), set(2, TQuantity::Mass, light);
    }

    TAnalysisSwitches Switches{true, true, 100};
    bool NewtonianRun = false;
    std::optional<TEventType> StopOn;
    bool Sample = false;  // the conserved quantities after every pass

    std::vector<TEvent> Events;
    std::vector<TRadialPeriod> Periods;
    Extended LargestDE = 0, LastDE = 0, LargestDP = 0;

    bool Newtonian() override { return NewtonianRun; }
    // The switches as they stand when the run begins, after the set-up.
    void RunBegan(const TPassReport& report) override
    {
        analysis_ = TRunAnalysis(Switches);
        analysis_.Begin(report.Run.State);
    }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        const TRunState& run = report.Run;
        analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
        for (const TEvent& e : analysis_.Events()) {
            Events.push_back(e);
            if (StopOn == e.Type) stopped_ = true;
        }
        Periods.insert(Periods.end(), analysis_.Periods().begin(), analysis_.Periods().end());
        if (!Sample) return;
        const TConservedErrors e = SampleConserved(run.State, analysis_.Baseline()).Errors;
        LastDE = e.dE;
        LargestDE = std::max(LargestDE, std::fabs(e.dE));
        LargestDP = std::max(LargestDP, e.dP);
    }
    bool KeyPressed(TKey key) override
    {
        return TScriptedFrontEnd::KeyPressed(key) || (key == TKey::Escape && stopped_);
    }

    std::string EventTypes() const
    {
        std::string types;
        for (const TEvent& e : Events) types += (types.empty() ? "" : " ") + std::string(EventTypeName(e.Type));
        return types;
    }

private:
    TRunAnalysis analysis_{Switches};
    bool stopped_ = false;
};

// The rosette: masses 1e7 and 1, periapsis 1 and apoapsis 1.6.
void Rosette(AnalysedRun& run) { run.Pair("1e7", "1", "1", "0", "4180.95918967182"); }

TEST(PairPhysics, TurningPointsAndApsidalElementsOfTheRosette)
{
    TBodyState s = MakeState({{0, 0, 0, 0, 0, 0, 1e7L}, {1, 0, 0, 0, 4180.95918967182L, 0, 1}});
    const TPairPhysics p = PairPhysicsOf(s, 1, 2);
    EXPECT_EQ(p.Rs, (1e7L * 2) / LightSpeedSquared);
    EXPECT_EQ(p.Isco, p.Rs * 3);
    EXPECT_NEAR(static_cast<double>(p.Rp), 1.0, 1e-14);
    EXPECT_NEAR(static_cast<double>(p.Ra), 1.6, 1e-14);
    EXPECT_NEAR(static_cast<double>(p.ApsE), 0.3 / 1.3, 1e-14);
    EXPECT_GT(std::fabs(static_cast<double>(p.KeplerA - p.ApsA)), 1.0);  // the Kepler a misleads here

    // Without rs the same start is a Kepler ellipse: turning points
    // a (1 -+ e) of the osculating elements.
    s.Newtonian = true;
    const TPairPhysics k = PairPhysicsOf(s, 1, 2);
    EXPECT_EQ(k.Rs, 0);
    EXPECT_NEAR(static_cast<double>(k.Rp), static_cast<double>(k.KeplerA * (1 - k.KeplerE)), 1e-15);
    EXPECT_NEAR(static_cast<double>(k.Ra), static_cast<double>(k.KeplerA * (1 + k.KeplerE)), 1e-14);
    EXPECT_NEAR(static_cast<double>(k.ApsE), static_cast<double>(k.KeplerE), 1e-15);
}

TEST(PairPhysics, WhatCannotBeFormedIsAbsent)
{
    const Extended rs = (1e7L * 2) / LightSpeedSquared;
    struct Case {
        const char* name;
        TBodyState state;
    };
    const Case cases[] = {
        // Slower than circular at 3.05 rs: no barrier, nothing to turn at.
        {"no barrier", MakeState({{0, 0, 0, 0, 0, 0, 1e7L}, {0.60095L, 0, 0, 0, 5462, 0, 1}})},
        {"unbound", MakeState({{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 3, 0, 1}})},
        {"at r = rs", MakeState({{0, 0, 0, 0, 0, 0, 1e7L}, {rs, 0, 0, 0, 1, 0, 1}})},
    };
    for (const Case& c : cases) {
        const TPairPhysics p = PairPhysicsOf(c.state, 1, 2);
        EXPECT_FALSE(IsFormed(p.Rp)) << c.name;
        EXPECT_FALSE(IsFormed(p.Ra)) << c.name;
        EXPECT_FALSE(IsFormed(p.ApsA)) << c.name;
    }
}

// dE and dL by one rule: the change against |X0|, or against a tenth of
// the size of X's terms (K + |U|, the sum of m |x| |v|) when |X0| is smaller,
// so that a start whose E or L nearly cancels reads the change against its
// terms, and the measure goes on continuously through the threshold. The
// expected values are worked out by hand from the states.
TEST(ConservedErrors, EnergyAndAngularMomentumShareOneContinuousRule)
{
    struct Case {
        const char* name;
        TBodyState start;
        Extended dvy;  // added to body 2's vy
        bool energy;   // dE, else dL
        double expected;
    };
    const Extended rs = 2 / LightSpeedSquared;
    const Extended parabolic = std::sqrt(2 / (1 - rs));
    const Case cases[] = {
        // L0 = 1 - 2 = -1, sum of m |x| |v| = 3: a change of 2e-10 in L.
        {"L0 far from 0", MakeState({{1, 0, 0, 0, 1, 0, 1}, {2, 0, 0, 0, -1, 0, 1}}), 1e-10L, false, 2e-10},
        // L0 = 1e-12 of a scale of 2: |L - L0| = 1e-10 against 0.2 (it would
        // read 100 against L0).
        {"L0 a rounding of 0", MakeState({{1, 0, 0, 0, 1, 0, 1}, {-1, 0, 0, 0, 1 - 1e-12L, 0, 1}}), -1e-10L, false,
         5e-10},
        // Either side of |L0| = 2e-6 of the sum of m |x| |v|, where the
        // measure once jumped 8e5-fold: both against 0.2.
        {"L0 1.4e-6", MakeState({{1, 0, 0, 0, 1, 0, 1}, {-1, 0, 0, 0, 1 - 1.4e-6L, 0, 1}}), -1e-10L, false,
         1e-10 / (0.1 * (2 - 1.4e-6))},
        {"L0 2.4e-6", MakeState({{1, 0, 0, 0, 1, 0, 1}, {-1, 0, 0, 0, 1 - 2.4e-6L, 0, 1}}), -1e-10L, false,
         1e-10 / (0.1 * (2 - 2.4e-6))},
        // Either side of the threshold itself, |L0| = 0.1 (2 - |L0|):
        // 1e-10 / 0.182 and 1e-10 / 0.184.
        {"L0 just below a tenth", MakeState({{1, 0, 0, 0, 1, 0, 1}, {-1, 0, 0, 0, 0.82L, 0, 1}}), -1e-10L, false,
         1e-10 / 0.182},
        {"L0 just above a tenth", MakeState({{1, 0, 0, 0, 1, 0, 1}, {-1, 0, 0, 0, 0.816L, 0, 1}}), -1e-10L, false,
         1e-10 / 0.184},
        // Nothing moves at the start: |L - L0| itself.
        {"all at rest", MakeState({{1, 0, 0, 0, 0, 0, 1}, {-1, 0, 0, 0, 0, 0, 1}}), -1e-10L, false, 1e-10},
        // E0 = 1/8 - 1/(1 - rs), K + |U| = 1/8 + 1/(1 - rs): against |E0|.
        {"E0 far from 0", MakeState({{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0.5L, 0, 1}}), 1e-10L, true,
         static_cast<double>((0.5e-10L + 0.5e-20L) / ((1 / (1 - rs)) - 0.125L))},
        // A parabolic pair: E0 is the rounding of 0, K + |U| = 2 / (1 - rs);
        // the change v dvy + dvy^2 / 2 against a tenth of that.
        {"parabolic pair", MakeState({{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, parabolic, 0, 1}}), 1e-10L, true,
         static_cast<double>(((parabolic * 1e-10L) + 0.5e-20L) / (0.2L / (1 - rs)))},
    };
    for (const Case& c : cases) {
        const TConservedBaseline base = BaselineOf(c.start);
        TBodyState now = c.start;
        now.VY[2] += c.dvy;
        const TConservedErrors e = SampleConserved(now, base).Errors;
        EXPECT_NEAR(static_cast<double>(c.energy ? e.dE : e.dL), c.expected, c.expected * 1e-6) << c.name;
    }
}

TEST(PredictedAdvance, NewtonianQuadratureGivesKeplersPeriodAndNoAdvance)
{
    // mu = 1, a = 1, e = 0.5: eps = -1/2, l = sqrt(1 - e^2).
    const Extended ell = std::sqrt(0.75L);
    const TAdvance a = PredictedAdvance(0, -0.5L, ell, 0.5L, 1.5L);
    EXPECT_NEAR(static_cast<double>(a.Angle), 0.0, 1e-17);
    EXPECT_NEAR(static_cast<double>(a.Period), static_cast<double>(Pi * 2), 1e-17);
    EXPECT_FALSE(IsFormed(PredictedAdvance(0, 0.5L, ell, 0.5L, 1.5L).Angle));  // unbound
    // Far from rs: 2 pi rs / (a (1 - e^2)).
    EXPECT_NEAR(static_cast<double>(FarFieldAdvance(1e-6L, 1, 0.5L)), 2 * M_PI * 1e-6 / 0.75, 1e-20);
    EXPECT_EQ(FirstOrderAdvance(1, 1, 0.5L, true), 0);
}

TEST(AnalysisFlags, AStepThatDividesByZeroLeavesNoFaultFlag)
{
    // Body 2 sits exactly at rs of body 1: E and eps divide by zero.
    const Extended rs = (1e7L * 2) / LightSpeedSquared;
    const TBodyState s = MakeState({{0, 0, 0, 0, 0, 0, 1e7L}, {rs, 0, 0, 0, 1, 0, 1}});
    TRunAnalysis analysis({true, true, 100});
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"conserved", [&] { EXPECT_FALSE(IsFormed(SampleConserved(s, analysis.Baseline()).Now.E)); }},
        {"pair", [&] { EXPECT_FALSE(IsFormed(PairPhysicsOf(s, 1, 2).Eps)); }},
        {"begin", [&] { analysis.Begin(s); }},
        {"pass", [&] { analysis.AfterPass(1, s, 1, 1); }},
    };
    for (const Step& step : steps) {
        ClearFloatFlags();
        step.run();
        EXPECT_FALSE(FaultFlagRaised()) << step.name;
    }
}

TEST(AnalysedRun, TheStepIsThirdOrderOverAnOrbitAndSecondOrderWithinIt)
{
    // One orbit of the rosette, from periapsis to the next: doubling the
    // step parameter lowers dE there by 8 (third order); within the orbit
    // the largest |dE| falls by 4, the order of the velocity update.
    Extended last[2], largest[2];
    for (int n = 0; n < 2; ++n) {
        AnalysedRun run(1000000);
        Rosette(run);
        run.Texts[FieldNumbered(2).Number - 1] = n == 0 ? "1" : "2";
        run.StopOn = TEventType::CloseApproach;
        run.Sample = true;
        RunTrajectories(run);
        last[n] = std::fabs(run.LastDE), largest[n] = run.LargestDE;
    }
    EXPECT_NEAR(static_cast<double>(last[0] / last[1]), 8.0, 0.8);
    EXPECT_NEAR(static_cast<double>(largest[0] / largest[1]), 4.0, 0.4);
}

TEST(AnalysedRun, MomentumOfAnUnequalPairNearRsStaysToRoundOff)
{
    // At 3.2 rs: any difference between the two bodies' rs would show at once.
    AnalysedRun run(20000);
    run.Pair("1e7", "1", "0.6305069300346656", "0", "5786.925285486283");
    run.Sample = true;
    RunTrajectories(run);
    EXPECT_LT(static_cast<double>(run.LargestDP), 1e-16);
}

TEST(AnalysedRun, EventsOnSmallFixtures)
{
    struct Case {
        const char* name;
        std::function<void(AnalysedRun&)> setUp;
        bool newtonian;
        TEventType stopOn;
        const char* types;
    };
    const Case cases[] = {
        {"periapsis of the rosette", Rosette, false, TEventType::CloseApproach, "close_approach"},
        // Below the angular momentum of any barrier, at 3.05 rs.
        {"falling in", [](AnalysedRun& r) { r.Pair("1e7", "1", "0.60095", "0", "5462"); }, false, TEventType::Plunge,
         "isco capture plunge"},
        {"falling in without rs", [](AnalysedRun& r) { r.Pair("1e7", "1", "0.60095", "0", "5462"); }, true,
         TEventType::CloseApproach, "close_approach"},
        // eps > 0, moving apart beyond r = 2.
        {"escaping",
         [](AnalysedRun& r) {
             r.Pair("1", "1", "1", "0.1", "2.5");
             r.Switches.EscapeRadius = 2;
         },
         false, TEventType::Escape, "escape"},
    };
    for (const Case& c : cases) {
        AnalysedRun run(2000000);
        c.setUp(run);
        run.NewtonianRun = c.newtonian;
        run.StopOn = c.stopOn;
        RunTrajectories(run);
        EXPECT_EQ(run.EventTypes(), c.types) << c.name;
        ASSERT_FALSE(run.Events.empty()) << c.name;
        const TEvent& last = run.Events.back();
        EXPECT_EQ(last.Pass, run.PassesEnded()) << c.name;
        EXPECT_EQ(last.I, 1);
        EXPECT_EQ(last.J, 2);
        EXPECT_EQ(IsFormed(last.ROverRs), !c.newtonian) << c.name;
    }
}

// Captures, escapes and stalls of whole set-ups: a capture only where a
// pair falls in, an escape once for each body that leaves the others.
TEST(AnalysedRun, EventsOfBuiltInSetups)
{
    struct Case {
        const char* preset;
        std::int64_t passes;
        Extended escapeRadius;
        TEventType counted;
        int count;
        const char* step = nullptr;  // the step parameter in place of the set-up's
    };
    const Case cases[] = {
        // Bodies 1 and 3 pass t = 0.25 at r = 1.98 with almost no angular
        // momentum between them: far outside any barrier, no capture.
        {"default", 70000, 100, TEventType::Capture, 0},
        {"lagrange-triangle", 200000, 100, TEventType::Capture, 0},
        // At step parameter 1 body 1 leaves the binary of bodies 2 and 3 at
        // t = 32.4: one escape, from the two of them, however the binary
        // swings (at the set-up's own 16 it stays bound to them).
        {"pythagorean", 8200000, 10, TEventType::Escape, 1, "1"},
        // The plunge inside 3 rs is a capture; after it the step falls below
        // t's rounding at pass 535158: time stalls, once.
        {"isco-inside", 200000, 100, TEventType::Capture, 1},
        {"isco-inside", 600000, 100, TEventType::Stall, 1},
    };
    for (const Case& c : cases) {
        const TPreset* preset = FindPreset(c.preset);
        ASSERT_NE(preset, nullptr) << c.preset;
        AnalysedRun run(c.passes);
        run.Texts = preset->Setup.Texts;
        if (c.step) run.Texts[FieldOf(0, TQuantity::StepParameter).Number - 1] = c.step;
        run.Separator = preset->Setup.DecimalSeparator;
        run.Switches.EscapeRadius = c.escapeRadius;
        RunTrajectories(run);
        int count = 0;
        for (const TEvent& e : run.Events) count += e.Type == c.counted ? 1 : 0;
        EXPECT_EQ(count, c.count) << c.preset;
    }
}

// The built-in Mercury is set up for the meter: at its own step parameter
// the measured advance is within 0.1 % of 1.91330e-5 degrees per orbit, the
// value for this force from an independent quadrature.
TEST(AnalysedRun, MercuryReadsItsAdvanceWithinATenthOfAPercent)
{
    const TPreset* mercury = FindPreset("mercury");
    ASSERT_NE(mercury, nullptr);
    AnalysedRun run(4000000);
    run.Texts = mercury->Setup.Texts;
    run.Separator = mercury->Setup.DecimalSeparator;
    run.Switches.Events = false;
    RunTrajectories(run);
    ASSERT_FALSE(run.Periods.empty());
    const double degrees = static_cast<double>(run.Periods.front().Measured.Angle) * (180 / M_PI);
    EXPECT_NEAR(degrees, 1.91330e-5, 1.91330e-8);
}

}  // namespace
