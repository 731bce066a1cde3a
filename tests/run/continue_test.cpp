// A run continued from the state it had at the end of a pass goes on
// exactly as the run it was taken from: the same steps, holds, pixels,
// read-outs and final bodies, bit for bit, for every built-in set-up and
// resume points from right after the set-up to late in the run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "run/scripted_front_end.h"
#include "setups/presets.h"
#include "setups/setup.h"

namespace {

// A scripted run that keeps its whole state at the end of one pass (or
// after the set-up, for pass 0).
class TKeeping : public TScriptedFrontEnd {
public:
    TKeeping(std::int64_t passes, std::int64_t holdAfter, std::int64_t keepAt)
        : TScriptedFrontEnd(passes, holdAfter), keepAt_(keepAt)
    {}
    void RunBegan(const TPassReport& report) override
    {
        if (keepAt_ == 0) Keep(report);
    }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        if (report.Pass == keepAt_) Keep(report);
    }
    // How many steps, pixels and read-outs came before the state was kept.
    std::size_t StepsBefore = 0, PixelsBefore = 0, ReadoutsBefore = 0;
    // The state kept, once the pause that may follow the pass has set the hold.
    TRunContinuation Continuation() const
    {
        TRunContinuation c{keepAt_, *kept_, Separator};
        if (HoldAfterOf() != 0 && keepAt_ >= HoldAfterOf()) c.Run.HoldReference = 1;
        return c;
    }
    std::int64_t HoldAfterOf() const { return hold_; }
    void SetHold(std::int64_t hold) { hold_ = hold; }

private:
    void Keep(const TPassReport& report)
    {
        kept_ = std::make_unique<TRunState>(report.Run);
        StepsBefore = Steps.size(), PixelsBefore = Pixels.size(), ReadoutsBefore = Readouts.size();
    }

    std::int64_t keepAt_;
    std::int64_t hold_ = 0;
    std::unique_ptr<TRunState> kept_;
};

bool SameBits(const Extended& a, const Extended& b) { return std::memcmp(&a, &b, 10) == 0; }

void ExpectSameBodies(const TBodyState& a, const TBodyState& b, const std::string& where)
{
    for (const TBodyArray TBodyState::*column :
         {&TBodyState::X, &TBodyState::Y, &TBodyState::Z, &TBodyState::VX, &TBodyState::VY, &TBodyState::VZ,
          &TBodyState::AX, &TBodyState::AY, &TBodyState::AZ, &TBodyState::JX, &TBodyState::JY, &TBodyState::JZ})
        for (int k = 1; k <= MaxBodies; ++k) EXPECT_TRUE(SameBits((a.*column)[k], (b.*column)[k])) << where << k;
}

struct TCase {
    std::string Preset;
    std::int64_t Passes, HoldAfter;
};

class ContinuedRun : public testing::TestWithParam<TCase> {};

TEST_P(ContinuedRun, GoesOnExactlyAsTheRunItWasTakenFrom)
{
    const TCase& c = GetParam();
    const FieldTexts texts = TextsForSeparator(FindPreset(c.Preset)->Setup, ".");
    auto scripted = [&](TScriptedFrontEnd& fe) {
        fe.Texts = texts;
        fe.Separator = ".";
        fe.Record.Pixels = fe.Record.Steps = true;
        fe.Record.Readouts = TScriptedFrontEnd::TReadouts::All;
    };
    TScriptedFrontEnd whole(c.Passes, c.HoldAfter);
    scripted(whole);
    const std::string message = RunMessage(whole);
    for (const std::int64_t at : {std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, c.HoldAfter, c.HoldAfter + 1,
                                  c.Passes / 2 + 3, c.Passes - 1}) {
        if (at < 0 || at > c.Passes) continue;
        const std::string where = c.Preset + " continued after pass " + std::to_string(at) + ": ";
        TKeeping first(at, c.HoldAfter, at);
        scripted(first);
        first.SetHold(c.HoldAfter);
        ASSERT_EQ(RunMessage(first), "") << where;
        TScriptedFrontEnd rest(c.Passes, c.HoldAfter);
        scripted(rest);
        std::string restMessage;
        try {
            ContinueTrajectories(rest, first.Continuation());
        } catch (const std::exception& e) {
            restMessage = e.what();
        }
        EXPECT_EQ(restMessage, message) << where;
        EXPECT_EQ(rest.PassesEnded(), whole.PassesEnded()) << where;
        ExpectSameBodies(rest.FinalState(), whole.FinalState(), where);
        EXPECT_TRUE(SameBits(rest.FinalSimTime(), whole.FinalSimTime())) << where;
        // The passes after `at`, as the whole run recorded them.
        ASSERT_EQ(first.StepsBefore + rest.Steps.size(), whole.Steps.size()) << where;
        for (std::size_t n = 0; n < rest.Steps.size(); ++n) {
            EXPECT_TRUE(SameBits(rest.Steps[n], whole.Steps[first.StepsBefore + n])) << where << n;
            EXPECT_EQ(rest.Holds[n], whole.Holds[first.StepsBefore + n]) << where << n;
        }
        ASSERT_EQ(first.PixelsBefore + rest.Pixels.size(), whole.Pixels.size()) << where;
        for (std::size_t n = 0; n < rest.Pixels.size(); ++n) {
            const auto& a = rest.Pixels[n];
            const auto& b = whole.Pixels[first.PixelsBefore + n];
            EXPECT_TRUE(a.Pass == b.Pass && a.Pixel.Body == b.Pixel.Body && a.Pixel.X == b.Pixel.X &&
                        a.Pixel.Y == b.Pixel.Y)
                << where << n;
        }
        ASSERT_EQ(first.ReadoutsBefore + rest.Readouts.size(), whole.Readouts.size()) << where;
        for (std::size_t n = 0; n < rest.Readouts.size(); ++n)
            for (std::size_t line = 0; line < rest.Readouts[n].size(); ++line) {
                EXPECT_EQ(rest.Readouts[n][line].Text, whole.Readouts[first.ReadoutsBefore + n][line].Text) << where;
                EXPECT_EQ(rest.Readouts[n][line].Colour, whole.Readouts[first.ReadoutsBefore + n][line].Colour)
                    << where;
            }
    }
}

std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    for (const TPreset& p : Presets()) cases.push_back({p.Id, 6000, 2500});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Presets, ContinuedRun, testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.Preset;
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
});

// A state of more bodies than a run holds is refused before anything runs.
TEST(ContinuedRun, RefusesMoreBodiesThanARunHolds)
{
    TScriptedFrontEnd fe(10);
    TRunContinuation c;
    c.Run.State.BodyCount = MaxBodies + 1;
    EXPECT_THROW(ContinueTrajectories(fe, c), std::runtime_error);
    EXPECT_EQ(fe.PassesEnded(), 0);
}

}  // namespace
