#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "analysis/megno.h"
#include "run/scripted_front_end.h"
#include "setups/presets.h"
#include "sim/kernel.h"
#include "tests/support/fixtures.h"

namespace {

// The 80 bits of an Extended (significand, sign and exponent), not the
// padding that fills it to 16 bytes.
bool SameBits(Extended a, Extended b)
{
    constexpr std::size_t valueBytes = 10;
    return std::memcmp(&a, &b, valueBytes) == 0;
}

// The initial tangent as its documentation gives it, computed here: the
// outputs of SplitMix64 from seed 0, c = (n >> 11) 2^-52 - 1, divided by
// the root of the sum of their squares.
TEST(MegnoStart, TheInitialTangentIsTheDocumentedUnitVector)
{
    std::uint64_t seed = 0;
    auto next = [&seed] {
        std::uint64_t z = seed += 0x9e3779b97f4a7c15ULL;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    std::vector<Extended> c;
    for (int n = 0; n < 4 * 6; ++n) c.push_back(static_cast<Extended>(next() >> 11) / 4503599627370496.0L - 1);
    seed = 0;
    EXPECT_EQ(next(), 0xe220a8397b1dcdafULL);  // SplitMix64's first output from seed 0

    for (int bodies : {2, 3, 4}) {
        Extended sum = 0;
        for (int n = 0; n < bodies * 6; ++n) sum = sum + (c[n] * c[n]);
        const Extended norm = std::sqrt(sum);
        const TTangent t = InitialTangent(bodies);
        for (int k = 1; k <= bodies; ++k) {
            const Extended got[] = {t.X[k], t.Y[k], t.Z[k], t.VX[k], t.VY[k], t.VZ[k]};
            for (int q = 0; q < 6; ++q) EXPECT_TRUE(SameBits(got[q], c[(k - 1) * 6 + q] / norm)) << bodies << " " << k;
        }
        EXPECT_NEAR(static_cast<double>(SquaredNorm(t, bodies)), 1.0, 1e-18);
    }
}

// A built-in set-up followed by an indicator pass by pass; `look` sees it
// after every pass.
struct FollowedRun : TScriptedFrontEnd {
    FollowedRun(const char* preset, std::int64_t passes, TMegno megno) : TScriptedFrontEnd(passes), Megno(megno)
    {
        Texts = FindPreset(preset)->Setup.Texts;
        Separator = FindPreset(preset)->Setup.DecimalSeparator;
    }
    TMegno Megno;
    std::function<void(const TRunState&)> Look = [](const TRunState&) {};
    void RunBegan(const TPassReport& report) override { Megno.Begin(report.Run.State); }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        Megno.AfterPass(report.Pass, report.Run.State, report.Run.SimTime, report.Run.Dt);
        Look(report.Run);
    }
};

// Y(t) = (2 / t) (t l(t) - integral of l(s) ds), l = ln(|d| / |d(0)|) as
// the tangent's norm and the renormalisations give it, the integral by the
// trapezoid; <Y> the trapezoid of Y over t; the LCN l / t.
TEST(MegnoIntegrals, FollowTheirDefinitions)
{
    FollowedRun run("lagrange-triangle", 100'000, TMegno());
    Extended lastT = 0, lastL = 0, lastY = 0, integralL = 0, integralY = 0, y = 0;
    run.Look = [&](const TRunState& r) {
        const TMegno& m = run.Megno;
        const Extended l = (std::log(m.SquaredNorm / m.InitialSquaredNorm) / 2) +
                           (static_cast<Extended>(m.ShiftedOut) * std::numbers::ln2_v<Extended>);
        integralL += ((lastL + l) / 2) * (r.SimTime - lastT);
        y = (2 / r.SimTime) * ((r.SimTime * l) - integralL);
        integralY += ((lastY + y) / 2) * (r.SimTime - lastT);
        lastT = r.SimTime, lastL = l, lastY = y;
    };
    ASSERT_EQ(RunMessage(run), "");
    const TMegnoValues v = run.Megno.Values();
    EXPECT_NEAR(static_cast<double>(v.Megno / y), 1.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(v.MeanMegno / (integralY / lastT)), 1.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(v.Lcn / (lastL / lastT)), 1.0, 1e-15);
    EXPECT_GT(v.MeanMegno, 2);  // the triangle is breaking up
}

// Renormalising far more often than the indicator does (whenever |d|^2
// leaves [2^-8, 2^8], by 2^-4) changes no bit of the integrals.
TEST(MegnoIntegrals, RenormalisingChangesNoBitOfThem)
{
    TMegno often;
    often.RenormalisationExponent = 8, often.RenormalisationShift = 4;
    FollowedRun usual("lagrange-triangle", 300'000, TMegno()), frequent("lagrange-triangle", 300'000, often);
    ASSERT_EQ(RunMessage(usual), "");
    ASSERT_EQ(RunMessage(frequent), "");
    EXPECT_EQ(usual.Megno.ShiftedOut, 0);
    EXPECT_GT(frequent.Megno.ShiftedOut, 16);
    EXPECT_TRUE(SameBits(frequent.Megno.WeightedGrowth, usual.Megno.WeightedGrowth));
    EXPECT_TRUE(SameBits(frequent.Megno.Y, usual.Megno.Y));
    EXPECT_TRUE(SameBits(frequent.Megno.YIntegral, usual.Megno.YIntegral));
    EXPECT_TRUE(SameBits(frequent.Megno.Values().MeanMegno, usual.Megno.Values().MeanMegno));
    EXPECT_NEAR(static_cast<double>(frequent.Megno.Values().Lcn / usual.Megno.Values().Lcn), 1.0, 1e-17);
}

// A pass whose tangent or integrals cannot be formed (here a step that
// overflows |d|^2) ends the indicator: no value of that pass is kept, the
// values of the pass before stay, and no fault flag is left behind.
TEST(MegnoEnding, ATangentThatCannotBeFormedEndsItWithTheValuesBefore)
{
    const TBodyState pair = MakeState({{0, 0, 0, 0, 0, 0, 1e7L}, {1, 0, 0, 0, 3000, 0, 1}});
    ClearFloatFlags();
    TMegno m;
    m.Begin(pair);
    m.AfterPass(1, pair, 1e-6L, 1e-6L);
    EXPECT_FALSE(FaultFlagRaised());
    const TMegnoValues before = m.Values();
    EXPECT_TRUE(IsFormed(before.Megno) && IsFormed(before.MeanMegno) && IsFormed(before.Lcn));
    m.AfterPass(2, pair, 1e3000L, 1e3000L);
    EXPECT_FALSE(FaultFlagRaised());
    ASSERT_TRUE(m.Ended());
    EXPECT_EQ(m.Ending->Pass, 2);
    EXPECT_EQ(std::string(MegnoEndingName(*m.Ending)), "overflow");
    const TMegnoValues after = m.Values();
    EXPECT_TRUE(SameBits(after.Megno, before.Megno));
    EXPECT_TRUE(SameBits(after.MeanMegno, before.MeanMegno));
    EXPECT_TRUE(SameBits(after.Lcn, before.Lcn));
    m.AfterPass(3, pair, 1, 1e-6L);  // an ended indicator follows no more
    EXPECT_EQ(m.Ending->Pass, 2);
}

// Steps of 0 (a body with no acceleration) leave t at 0: no values, and
// no ending.
TEST(MegnoEnding, StepsOfZeroGiveNoValues)
{
    const TBodyState s = MakeState({{-1, 0, 0, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 1}});
    TMegno m;
    m.Begin(s);
    for (int pass = 1; pass <= 3; ++pass) m.AfterPass(pass, s, 0, 0);
    EXPECT_FALSE(m.Ended());
    EXPECT_FALSE(IsFormed(m.Values().Megno) || IsFormed(m.Values().MeanMegno) || IsFormed(m.Values().Lcn));
    EXPECT_FALSE(FaultFlagRaised());
}

}  // namespace
