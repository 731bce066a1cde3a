/*
 * Drives whole runs through a scripted front end and checks what the run handed back: pixels,
 * read-outs, key tests, steps, messages and the order of events. Each test sets the pass count
 * and, where needed, a pass to pause after, changes some field texts, and then calls
 * RunTrajectories, or RunMessage where an error text is expected. RecordingFrontEnd switches
 * recording on and logs pauses and endings; a variant of it also raises floating-point flags, to
 * show that the results do not depend on them.
 */
#include <gtest/gtest.h>

#include <string>

#include "run/scripted_front_end.h"

namespace {

// A scripted run that keeps everything it is handed.
struct RecordingFrontEnd : TScriptedFrontEnd {
    // holdAfter is the pass after which the script pauses the run; the default 0 is used by the
    // tests that expect no pause.
    explicit RecordingFrontEnd(std::int64_t passes, std::int64_t holdAfter = 0) : TScriptedFrontEnd(passes, holdAfter)
    {
        Record = {true, TReadouts::All, true, true};
    }
    std::vector<std::string> events;
    void PauseBegan(const TPassReport& report) override
    {
        // The base class does its own bookkeeping first; leaving this call out would cut the
        // script off from the pause.
        TScriptedFrontEnd::PauseBegan(report);
        events.push_back("pause after " + std::to_string(report.Pass));
    }
    void PauseEnded(const TPassReport& report) override { events.push_back("resume after " + std::to_string(report.Pass)); }
    void RunEnded(const TRunEnding& ending) override
    {
        TScriptedFrontEnd::RunEnded(ending);
        // Error decides the wording and PassesCompleted the number, so a run that fails in its
        // third pass logs "failed after 2".
        events.push_back((ending.Error ? "failed after " : "ended after ") + std::to_string(ending.PassesCompleted));
    }
};

TEST(RunTrajectories, DefaultBodiesDrawTheirTrailsAndReadout)
{
    RecordingFrontEnd fe(3000);
    RunTrajectories(fe);
    EXPECT_EQ(fe.PassesEnded(), 3000);
    EXPECT_EQ(fe.PlotAreaPaints, 1);
    ASSERT_FALSE(fe.Pixels.empty());
    // The first pass moves bodies 1 and 2 from (0, 0); body 3 at x = 2 lies
    // right of the plot and leaves no pixel.
    EXPECT_EQ(fe.Pixels[0].Pixel.Body, 1);
    // Columns 549 and 471 lie 39 pixels on either side of 510, as the two bodies set out on
    // opposite sides.
    EXPECT_EQ(fe.Pixels[0].Pixel.X, 549);
    EXPECT_EQ(fe.Pixels[0].Pixel.Y, 347);
    EXPECT_EQ(fe.Pixels[1].Pixel.Body, 2);
    EXPECT_EQ(fe.Pixels[1].Pixel.X, 471);
    for (const auto& [pass, p] : fe.Pixels) {
        EXPECT_GT(p.X, 190);
        EXPECT_LT(p.X, 880);
        EXPECT_NE(p.Body, 3);
    }
    // The run lets the front end process messages once for each read-out.
    EXPECT_EQ(fe.MessageRounds, static_cast<int>(fe.Readouts.size()));
    // Three bodies make three pairs; with three lines a pair and one for the time that is 3 * 3 +
    // 1 = 10.
    EXPECT_EQ(fe.Readouts.back().size(), 10u);
    EXPECT_EQ(fe.Readouts.back()[0].Text.substr(0, 6), "a1-2= ");

    // The first two passes share the step chosen from the initial state.
    EXPECT_EQ(fe.Steps[0], fe.Steps[1]);
    // The third step is the first one chosen after the bodies have moved.
    EXPECT_NE(fe.Steps[1], fe.Steps[2]);
}

TEST(RunTrajectories, FirstReadoutShowsUncomputedPairsAsZeroInRed)
{
    RecordingFrontEnd fe(1);
    fe.Texts[0] = "3";
    RunTrajectories(fe);
    ASSERT_GE(fe.Readouts.size(), 1u);
    const auto& first = fe.Readouts[0];  // after body 1: pairs 1-2 and 1-3 computed
    EXPECT_EQ(first[6].Text, "a2-3= 0");
    EXPECT_EQ(first[6].Colour, ColourRed);
    EXPECT_EQ(first[0].Colour, ColourBlack);  // drift 2 at a pair's first computation
    EXPECT_EQ(first[9].Text, "t=0");
}

TEST(RunTrajectories, KeyProtocol)
{
    RecordingFrontEnd fe(4, 2);
    RunTrajectories(fe);
    // Two Backspace tests before the first pass, then Backspace and Escape
    // once per pass, and one Space test in the pause after pass 2.
    const std::vector<TKey> expected = {TKey::Backspace, TKey::Backspace,                  //
                                        TKey::Backspace, TKey::Escape,                     // pass 1
                                        TKey::Backspace, TKey::Space,     TKey::Escape,    // pass 2, paused
                                        TKey::Backspace, TKey::Escape,                     // pass 3
                                        TKey::Backspace, TKey::Escape};                    // pass 4
    EXPECT_EQ(fe.KeyTests, expected);
    // The count of holds goes from 0 to 1 after the second value, so the pause that follows pass 2
    // first shows in pass 3.
    EXPECT_EQ(fe.Holds, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(fe.events, (std::vector<std::string>{"pause after 2", "resume after 2", "ended after 4"}));
}

// A front end whose own code leaves the x87 fault flags raised, as a window
// toolkit may, in every place the run calls it.
struct FlagRaisingFrontEnd : RecordingFrontEnd {
    using RecordingFrontEnd::RecordingFrontEnd;
    // 0 / 0 raises the invalid flag and 1 / 0 the division flag. Both are sticky and stay raised
    // until something clears them. Without volatile the compiler could work the values out itself
    // and raise nothing.
    static void RaiseFlags()
    {
        volatile Extended zero = 0;
        volatile Extended spurious = (zero / zero) + (1 / zero);
        (void)spurious;
    }
    bool KeyPressed(TKey key) override
    {
        // The flags go up before the base call, so they are already raised while the scripted code
        // runs and when control returns to the run.
        RaiseFlags();
        return RecordingFrontEnd::KeyPressed(key);
    }
    void ProcessMessages() override
    {
        RaiseFlags();
        RecordingFrontEnd::ProcessMessages();
    }
    void PassEnded(const TPassReport& report) override
    {
        RaiseFlags();
        RecordingFrontEnd::PassEnded(report);
    }
};

TEST(RunTrajectories, FlagsLeftByTheFrontEndAreNoFaults)
{
    // Every guarded step then takes its slow path, finds no fault and lets
    // the fast result stand: the same pixels, read-outs and steps.
    RecordingFrontEnd clean(300, 150);
    // Both runs pause after pass 150, so the flags are also raised by the key tests made during a
    // pause.
    FlagRaisingFrontEnd flagged(300, 150);
    RunTrajectories(clean);
    RunTrajectories(flagged);
    EXPECT_EQ(flagged.PassesEnded(), 300);
    EXPECT_EQ(flagged.Steps, clean.Steps);
    // The sizes are asserted, not just expected, because the loop below indexes both lists by the
    // length of one.
    ASSERT_EQ(flagged.Pixels.size(), clean.Pixels.size());
    for (std::size_t n = 0; n < clean.Pixels.size(); ++n) {
        EXPECT_EQ(flagged.Pixels[n].Pass, clean.Pixels[n].Pass);
        EXPECT_EQ(flagged.Pixels[n].Pixel.X, clean.Pixels[n].Pixel.X);
        EXPECT_EQ(flagged.Pixels[n].Pixel.Y, clean.Pixels[n].Pixel.Y);
    }
    ASSERT_EQ(flagged.Readouts.size(), clean.Readouts.size());
    for (std::size_t n = 0; n < clean.Readouts.size(); ++n)
        for (std::size_t line = 0; line < clean.Readouts[n].size(); ++line)
            EXPECT_EQ(flagged.Readouts[n][line].Text, clean.Readouts[n][line].Text);
}

TEST(RunTrajectories, NoBodiesRunWithoutDrawing)
{
    // The last text is hexadecimal; as a signed 32-bit number it is -2147483648, so it counts as
    // no bodies, like 0 and -5.
    for (const char* count : {"0", "-5", "$80000000"}) {
        RecordingFrontEnd fe(50);
        fe.Texts[0] = count;
        RunTrajectories(fe);
        EXPECT_EQ(fe.PassesEnded(), 50);
        EXPECT_TRUE(fe.Pixels.empty());
        EXPECT_EQ(fe.MessageRounds, 0);
        // 1e500 / 10000 is 1e496, far beyond the range of a double, hence the L suffix.
        EXPECT_EQ(fe.Steps[0], 1e500L / 10000);
    }
}

struct FailureCase {
    const char* name;
    // Edit numbers start at 1, and fields not listed keep their defaults. Numbers take a decimal
    // comma, which is why "-0.5" is refused and "0,2" is read.
    std::vector<std::pair<int, const char*>> fields;  // Edit number, text
    const char* message;
    std::int64_t passesEnded;
};

TEST(RunTrajectories, FailuresStopTheRunWithTheirMessage)
{
    // The two cases with masses 1, -1 and 0 differ only in the numerator. Their sum is 0, so zero
    // x momentum gives 0 / 0, an invalid operation, while the "1" in field 6 makes the momentum
    // nonzero and the fault a division by zero.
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
        // Five passes are more than any case completes, so a case that no longer fails ends
        // normally and shows up in the message, the pass count and the last event.
        RecordingFrontEnd fe(5);
        for (const auto& [field, text] : c.fields) fe.Texts[field - 1] = text;
        EXPECT_EQ(RunMessage(fe), c.message) << c.name;
        EXPECT_EQ(fe.PassesEnded(), c.passesEnded) << c.name;
        // The plot area is painted even when a field text is refused, so painting comes before the
        // fields are read.
        EXPECT_EQ(fe.PlotAreaPaints, 1) << c.name;
        EXPECT_EQ(fe.events.back(), "failed after " + std::to_string(c.passesEnded)) << c.name;
    }
}

TEST(RunTrajectories, FourBodiesStopAfterBodyOnesFirstPixel)
{
    RecordingFrontEnd fe(5);
    fe.Texts[0] = "4";
    EXPECT_EQ(RunMessage(fe), "Invalid floating point operation");
    // Body 1 is drawn before its pair elements are computed. The fault arises there, ahead of body
    // 2's pixel and the first read-out, which leaves one pixel and no read-outs.
    ASSERT_EQ(fe.Pixels.size(), 1u);
    EXPECT_EQ(fe.Pixels[0].Pixel.Body, 1);
    EXPECT_TRUE(fe.Readouts.empty());
}

}  // namespace
