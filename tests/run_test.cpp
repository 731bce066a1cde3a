#include <gtest/gtest.h>

#include <functional>

#include "sim/run.h"

namespace {

// A front end that records what a run hands out and presses keys by pass.
class RecordingFrontEnd : public TRunFrontEnd {
public:
    explicit RecordingFrontEnd(std::int64_t passes) : texts(DefaultFieldTexts(",")), passes_(passes) {}

    FieldTexts texts;
    std::int64_t holdAfter = 0;
    std::vector<TTrailPixel> pixels;
    std::vector<std::vector<TReadoutLine>> readouts;
    std::vector<Extended> dts;
    std::vector<int> holds;
    int messageRounds = 0;
    int plotAreaPaints = 0;
    std::vector<TKey> keyTests;
    std::function<void(const TRunState&)> onPass;

    std::int32_t ClientWidth() override { return 1020; }
    std::int32_t ClientHeight() override { return 694; }
    void PaintPlotArea(const TPixelRect&) override { ++plotAreaPaints; }
    FieldTexts ReadFieldTexts() override { return texts; }
    std::string DecimalSeparator() override { return ","; }
    bool KeyPressed(TKey key) override
    {
        keyTests.push_back(key);
        if (key == TKey::Escape) return ended_ >= passes_;
        if (key == TKey::Backspace) return holdAfter != 0 && ended_ == holdAfter;
        return true;
    }
    void ProcessMessages() override { ++messageRounds; }
    void PlotPixel(const TTrailPixel& pixel) override { pixels.push_back(pixel); }
    void ShowReadout(const TReadoutSource& source) override { readouts.push_back(DrawReadout(source, ",")); }
    void PassEnded(const TPassReport& report) override
    {
        ended_ = report.Pass;
        dts.push_back(report.Run.Dt);
        holds.push_back(report.Run.HoldReference);
        if (onPass) onPass(report.Run);
    }

    std::int64_t ended() const { return ended_; }

private:
    std::int64_t passes_;
    std::int64_t ended_ = 0;
};

std::string RunFails(RecordingFrontEnd& fe)
{
    try {
        RunTrajectories(fe);
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(RunTrajectories, DefaultBodiesDrawTheirTrailsAndReadout)
{
    RecordingFrontEnd fe(3000);
    RunTrajectories(fe);
    EXPECT_EQ(fe.ended(), 3000);
    EXPECT_EQ(fe.plotAreaPaints, 1);
    ASSERT_FALSE(fe.pixels.empty());
    // The first pass moves bodies 1 and 2 from (0, 0); body 3 at x = 2 lies
    // right of the plot and leaves no pixel.
    EXPECT_EQ(fe.pixels[0].Body, 1);
    EXPECT_EQ(fe.pixels[0].X, 549);
    EXPECT_EQ(fe.pixels[0].Y, 347);
    EXPECT_EQ(fe.pixels[1].Body, 2);
    EXPECT_EQ(fe.pixels[1].X, 471);
    for (const TTrailPixel& p : fe.pixels) {
        EXPECT_GT(p.X, 190);
        EXPECT_LT(p.X, 880);
        EXPECT_NE(p.Body, 3);
    }
    EXPECT_EQ(fe.messageRounds, static_cast<int>(fe.readouts.size()));
    EXPECT_EQ(fe.readouts.back().size(), 10u);
    EXPECT_EQ(fe.readouts.back()[0].Text.substr(0, 6), "a1-2= ");

    // The first two passes share the step chosen from the initial state.
    EXPECT_EQ(fe.dts[0], fe.dts[1]);
    EXPECT_NE(fe.dts[1], fe.dts[2]);
}

TEST(RunTrajectories, FirstReadoutShowsUncomputedPairsAsZeroInRed)
{
    RecordingFrontEnd fe(1);
    fe.texts[0] = "3";
    RunTrajectories(fe);
    ASSERT_GE(fe.readouts.size(), 1u);
    const auto& first = fe.readouts[0];  // after body 1: pairs 1-2 and 1-3 computed
    EXPECT_EQ(first[6].Text, "a2-3= 0");
    EXPECT_EQ(first[6].Colour, ColourRed);
    EXPECT_EQ(first[0].Colour, ColourBlack);  // drift 2 at a pair's first computation
    EXPECT_EQ(first[9].Text, "t=0");
}

TEST(RunTrajectories, KeyProtocol)
{
    RecordingFrontEnd fe(4);
    fe.holdAfter = 2;
    RunTrajectories(fe);
    // Two Backspace tests before the first pass, then Backspace and Escape
    // once per pass, and one Space test in the pause after pass 2.
    const std::vector<TKey> expected = {TKey::Backspace, TKey::Backspace,                  //
                                        TKey::Backspace, TKey::Escape,                     // pass 1
                                        TKey::Backspace, TKey::Space,     TKey::Escape,    // pass 2, paused
                                        TKey::Backspace, TKey::Escape,                     // pass 3
                                        TKey::Backspace, TKey::Escape};                    // pass 4
    EXPECT_EQ(fe.keyTests, expected);
    EXPECT_EQ(fe.holds, (std::vector<int>{0, 0, 1, 1}));
}

TEST(RunTrajectories, NoBodiesRunWithoutDrawing)
{
    for (const char* count : {"0", "-5", "$80000000"}) {
        RecordingFrontEnd fe(50);
        fe.texts[0] = count;
        RunTrajectories(fe);
        EXPECT_EQ(fe.ended(), 50);
        EXPECT_TRUE(fe.pixels.empty());
        EXPECT_EQ(fe.messageRounds, 0);
        EXPECT_EQ(fe.dts[0], 1e500L / 10000);
    }
}

struct FailureCase {
    const char* name;
    std::vector<std::pair<int, const char*>> fields;  // Edit number, text
    const char* message;
    std::int64_t passesEnded;
};

TEST(RunTrajectories, FailuresStopTheRunWithTheirMessage)
{
    const FailureCase cases[] = {
        {"bad field", {{7, "-0.5"}}, "'-0.5' is not a valid floating point value", 0},
        {"bad count", {{1, "3 "}}, "'3 ' is not a valid integer value", 0},
        {"one body", {{1, "1"}}, "Invalid floating point operation", 0},
        {"one massless body", {{1, "1"}, {27, "0"}}, "Invalid floating point operation", 0},
        {"masses sum to zero, x momentum zero", {{28, "-1"}, {29, "0"}}, "Invalid floating point operation", 0},
        {"masses sum to zero", {{28, "-1"}, {29, "0"}, {6, "1"}}, "Floating point division by zero", 0},
        {"step parameter 0", {{2, "0"}}, "Floating point division by zero", 0},
        {"all at rest", {{7, "0"}, {13, "0"}, {19, "0"}}, "Floating point division by zero", 0},
        {"coincident bodies", {{9, "0,2"}}, "Floating point division by zero", 0},
        {"coincident, higher massless", {{1, "4"}, {21, "2"}}, "Invalid floating point operation", 0},
        {"four bodies, body 4 massless", {{1, "4"}}, "Invalid floating point operation", 0},
        {"five bodies", {{1, "5"}}, "Invalid floating point operation", 0},
        {"ten bodies", {{1, "10"}}, "Invalid floating point operation", 0},
        {"eleven bodies", {{1, "11"}}, "A run can take at most 10 bodies, not 11", 0},
        {"lower body massless", {{27, "0"}}, "Floating point division by zero", 0},
        {"bodies thrown beyond the 64-bit pixel range", {{2, "1e-9"}}, "Invalid floating point operation", 2},
    };
    for (const FailureCase& c : cases) {
        RecordingFrontEnd fe(5);
        for (const auto& [field, text] : c.fields) fe.texts[field - 1] = text;
        EXPECT_EQ(RunFails(fe), c.message) << c.name;
        EXPECT_EQ(fe.ended(), c.passesEnded) << c.name;
        EXPECT_EQ(fe.plotAreaPaints, 1) << c.name;
    }
}

TEST(RunTrajectories, FourBodiesStopAfterBodyOnesFirstPixel)
{
    RecordingFrontEnd fe(5);
    fe.texts[0] = "4";
    EXPECT_EQ(RunFails(fe), "Invalid floating point operation");
    ASSERT_EQ(fe.pixels.size(), 1u);
    EXPECT_EQ(fe.pixels[0].Body, 1);
    EXPECT_TRUE(fe.readouts.empty());
}

}  // namespace
