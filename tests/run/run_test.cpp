#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "run/fault_context.h"
#include "run/scripted_front_end.h"

namespace {

// A scripted run that keeps everything it is handed.
struct RecordingFrontEnd : TScriptedFrontEnd {
    explicit RecordingFrontEnd(std::int64_t passes, std::int64_t holdAfter = 0) : TScriptedFrontEnd(passes, holdAfter)
    {
        Record = {true, TReadouts::All, true, true};
    }
    std::vector<std::string> events;
    void PauseBegan(const TPassReport& report) override
    {
        TScriptedFrontEnd::PauseBegan(report);
        events.push_back("pause after " + std::to_string(report.Pass));
    }
    void PauseEnded(const TPassReport& report) override
    {
        events.push_back("resume after " + std::to_string(report.Pass));
    }
    void RunEnded(const TRunEnding& ending) override
    {
        TScriptedFrontEnd::RunEnded(ending);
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
    EXPECT_EQ(fe.Pixels[0].Pixel.X, 549);
    EXPECT_EQ(fe.Pixels[0].Pixel.Y, 347);
    EXPECT_EQ(fe.Pixels[1].Pixel.Body, 2);
    EXPECT_EQ(fe.Pixels[1].Pixel.X, 471);
    for (const auto& [pass, p] : fe.Pixels) {
        EXPECT_GT(p.X, 190);
        EXPECT_LT(p.X, 880);
        EXPECT_NE(p.Body, 3);
    }
    EXPECT_EQ(fe.MessageRounds, static_cast<int>(fe.Readouts.size()));
    EXPECT_EQ(fe.Readouts.back().size(), 10u);
    EXPECT_EQ(fe.Readouts.back()[0].Text.substr(0, 6), "a1-2= ");

    // The first two passes share the step chosen from the initial state.
    EXPECT_EQ(fe.Steps[0], fe.Steps[1]);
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
    // Before the first pass, tests of every key that clear what was pressed
    // before the run; then Backspace and Escape once per pass, and one Space
    // test in the pause after pass 2.
    const std::vector<TKey> expected = {TKey::Backspace, TKey::Backspace, TKey::Escape, TKey::Space,  //
                                        TKey::Backspace, TKey::Escape,                                // pass 1
                                        TKey::Backspace, TKey::Space,     TKey::Escape,               // pass 2, paused
                                        TKey::Backspace, TKey::Escape,                                // pass 3
                                        TKey::Backspace, TKey::Escape};                               // pass 4
    EXPECT_EQ(fe.KeyTests, expected);
    EXPECT_EQ(fe.Holds, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(fe.events, (std::vector<std::string>{"pause after 2", "resume after 2", "ended after 4"}));
}

// A keyboard as the key test reads it, on which Escape, Backspace and Space
// were all pressed before the run; Space again in the third wait of a pause.
struct PressedBeforeTheRun : TScriptedFrontEnd {
    using TScriptedFrontEnd::TScriptedFrontEnd;
    std::set<TKey> pressedSince{TKey::Escape, TKey::Backspace, TKey::Space};
    int waits = 0;
    bool KeyPressed(TKey key) override
    {
        const bool pending = pressedSince.erase(key) > 0;
        return pending || (key != TKey::Space && TScriptedFrontEnd::KeyPressed(key));
    }
    void WaitWhilePaused() override
    {
        if (++waits == 3) pressedSince.insert(TKey::Space);
    }
};

TEST(RunTrajectories, KeysPressedBeforeTheRunDoNotSteerIt)
{
    PressedBeforeTheRun fe(5, 2);
    RunTrajectories(fe);
    EXPECT_EQ(fe.PassesEnded(), 5);  // not ended by the earlier Escape
    EXPECT_EQ(fe.Pauses, 1);         // only the scripted Backspace pauses
    EXPECT_EQ(fe.waits, 3);          // and the earlier Space does not resume
}

// A front end whose own code leaves the x87 fault flags raised, as a window
// toolkit may, in every place the run calls it.
struct FlagRaisingFrontEnd : RecordingFrontEnd {
    using RecordingFrontEnd::RecordingFrontEnd;
    static void RaiseFlags()
    {
        volatile Extended zero = 0;
        volatile Extended spurious = (zero / zero) + (1 / zero);
        (void)spurious;
    }
    bool KeyPressed(TKey key) override
    {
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
    // Left after a moved body, the flags fall on the next bodies' steps,
    // which are then put back and stepped again.
    void ShowReadout(const TReadout& readout) override
    {
        RecordingFrontEnd::ShowReadout(readout);
        RaiseFlags();
    }
};

TEST(RunTrajectories, FlagsLeftByTheFrontEndAreNoFaults)
{
    // Every guarded step then takes its slow path, finds no fault and lets
    // the fast result stand: the same pixels, read-outs and steps.
    RecordingFrontEnd clean(300, 150);
    FlagRaisingFrontEnd flagged(300, 150);
    RunTrajectories(clean);
    RunTrajectories(flagged);
    EXPECT_EQ(flagged.PassesEnded(), 300);
    EXPECT_EQ(flagged.Steps, clean.Steps);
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
    // Every body stepped exactly once per pass.
    EXPECT_EQ(flagged.FinalState().X, clean.FinalState().X);
    EXPECT_EQ(flagged.FinalState().VY, clean.FinalState().VY);
    EXPECT_EQ(flagged.FinalSimTime(), clean.FinalSimTime());
}

TEST(RunTrajectories, NoBodiesRunWithoutDrawing)
{
    for (const char* count : {"0", "-5", "$80000000", "-2147483648", "$FFFFFFFF"}) {
        RecordingFrontEnd fe(50);
        fe.Texts[0] = count;
        RunTrajectories(fe);
        EXPECT_EQ(fe.PassesEnded(), 50);
        EXPECT_TRUE(fe.Pixels.empty());
        EXPECT_EQ(fe.MessageRounds, 0);
        EXPECT_EQ(fe.Steps[0], 1e500L / 10000);
    }
}

// "pass:body" of every trail pixel drawn, space-separated.
std::string Plotted(const TScriptedFrontEnd& fe)
{
    std::string plotted;
    for (const auto& [pass, p] : fe.Pixels)
        plotted += (plotted.empty() ? "" : " ") + std::to_string(pass) + ":" + std::to_string(p.Body);
    return plotted;
}

// Field texts by the runner's option names ("--vy1"), as the field table
// names them.
using FieldList = std::vector<std::pair<std::string, std::string>>;

void SetFields(TScriptedFrontEnd& fe, const FieldList& fields)
{
    for (const auto& [option, text] : fields) {
        const auto field =
            std::find_if(Fields.begin(), Fields.end(), [&](const TField& f) { return option == f.Option; });
        if (field == Fields.end()) throw std::invalid_argument("no field " + option);
        fe.Texts[field->Number - 1] = text;
    }
}

// Where a run stops: its message, the passes it completed, and the trail
// pixels drawn before it stopped ("pass:body"; none when it stops in the
// set-up, the kernel, the step rule or the mapping of body 1). Fields are
// named by their runner options and read with a decimal comma.
struct StopCase {
    const char* name;
    FieldList fields;
    std::string message;
    std::int64_t passesEnded;
    const char* plotted = "";  // null: not checked (many pixels)
};

const std::string kInvalid = "Invalid floating point operation";
const std::string kDivByZero = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";
const std::string kNotANumber = " is not a valid floating point value";

// Three bodies of mass 1 on a line at x = -1, 0, 1, body 1 moving along y
// and body 3 along z: the middle body has zero acceleration but not zero
// jerk, so the smallest ratio is 0.
const FieldList kMiddleBodyWithoutAcceleration = {{"--count", "3"}, {"--x1", "-1"}, {"--x2", "0"},
                                                  {"--x3", "1"},    {"--vy1", "1"}, {"--vy2", "0"},
                                                  {"--vy3", "0"},   {"--vz3", "1"}, {"--m3", "1"}};

// Two bodies of mass 0,5 one unit from the origin on either side, relative
// speed 1 along y: bound with r v^2 / (m1 + m2) = 2, i.e. exactly
// parabolic.
const FieldList kParabolic = {{"--count", "2"}, {"--x1", "-1"},  {"--x2", "1"},  {"--vy1", "-0,5"},
                              {"--vy2", "0,5"}, {"--m1", "0,5"}, {"--m2", "0,5"}};

// The same at x = -0,5 and 0,5: a circular relative orbit.
const FieldList kCircular = {{"--count", "2"}, {"--x1", "-0,5"}, {"--x2", "0,5"}, {"--vy1", "-0,5"},
                             {"--vy2", "0,5"}, {"--m1", "0,5"},  {"--m2", "0,5"}};

FieldList With(FieldList fields, const FieldList& more)
{
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

const StopCase kStops[] = {
    // Reading the fields: before anything is computed, and before the body
    // count is checked.
    {"bad field", {{"--vy1", "-0.5"}}, "'-0.5'" + kNotANumber, 0},
    {"bad count", {{"--count", "3 "}}, "'3 ' is not a valid integer value", 0},
    {"fields are read before the count is refused", {{"--count", "11"}, {"--m2", "z"}}, "'z'" + kNotANumber, 0},
    {"eleven bodies", {{"--count", "11"}}, "A run can take at most 10 bodies, not 11", 0},

    // Set-up: masses that sum to 0, momentum beyond range.
    {"one massless body", {{"--count", "1"}, {"--m1", "0"}}, kInvalid, 0},
    {"masses sum to zero, x momentum zero", {{"--m2", "-1"}, {"--m3", "0"}}, kInvalid, 0},
    {"masses sum to zero", {{"--m2", "-1"}, {"--m3", "0"}, {"--vx1", "1"}}, kDivByZero, 0},
    {"set-up momentum overflows", {{"--count", "2"}, {"--vx1", "1e4000"}, {"--m1", "1e1000"}}, kOverflow, 0},

    // Kernel: coincident bodies; bodies 5 and up start massless at the origin.
    {"coincident bodies", {{"--x2", "0,2"}}, kDivByZero, 0},
    {"coincident, higher massless", {{"--count", "4"}, {"--x4", "2"}}, kInvalid, 0},
    {"five bodies", {{"--count", "5"}}, kInvalid, 0},
    {"six bodies", {{"--count", "6"}, {"--m4", "1"}, {"--x4", "1"}}, kInvalid, 0},
    {"seven bodies", {{"--count", "7"}}, kInvalid, 0},
    {"eight bodies", {{"--count", "8"}}, kInvalid, 0},
    {"nine bodies", {{"--count", "9"}}, kInvalid, 0},
    {"ten bodies", {{"--count", "10"}}, kInvalid, 0},

    // Step rule: zero jerk, zero acceleration and jerk, a zero step
    // parameter, a step or jerk beyond range.
    {"one body", {{"--count", "1"}}, kInvalid, 0},
    {"all at rest", {{"--vy1", "0"}, {"--vy2", "0"}, {"--vy3", "0"}}, kDivByZero, 0},
    {"all with the same velocity: at rest after the set-up",
     {{"--vy1", "1"}, {"--vy2", "1"}, {"--vy3", "1"}, {"--vz3", "0"}},
     kDivByZero,
     0},
    {"all at rest, body 1 between the others",
     {{"--x1", "0"}, {"--x2", "-1"}, {"--x3", "1"}, {"--m3", "1"}, {"--vy1", "0"}, {"--vy2", "0"}, {"--vy3", "0"}},
     kInvalid,
     0},
    {"massive body beside a massless one", {{"--count", "2"}, {"--m2", "0"}}, kInvalid, 0},
    {"middle body between opposite velocities",
     {{"--count", "3"},
      {"--x1", "-1"},
      {"--x2", "0"},
      {"--x3", "1"},
      {"--vy1", "1"},
      {"--vy2", "0"},
      {"--vy3", "-1"},
      {"--m3", "1"}},
     kInvalid,
     0},
    {"step parameter 0", {{"--step", "0"}}, kDivByZero, 0},
    {"no bodies, step parameter 0", {{"--count", "-5"}, {"--step", "0"}}, kDivByZero, 0},
    {"no bodies, a step beyond range", {{"--count", "0"}, {"--step", "1e-4930"}}, kOverflow, 0},
    {"jerk squared overflows", {{"--vy1", "1e4000"}}, kOverflow, 0},

    // Pair elements, at the pair's first update: after body 1's pixel, or
    // after body 2's when its update is the pair's second.
    {"four bodies, body 4 massless", {{"--count", "4"}}, kInvalid, 0, "1:1"},
    {"five bodies, body 4 away", {{"--count", "5"}, {"--x4", "1"}, {"--y4", "1"}, {"--m4", "1"}}, kInvalid, 0, "1:1"},
    {"lower body massless", {{"--m1", "0"}}, kDivByZero, 0, "1:1"},
    {"massless lower body of a pair",
     {{"--count", "4"}, {"--m1", "0"}, {"--m4", "1"}, {"--x4", "0"}, {"--y4", "3"}},
     kDivByZero,
     0,
     "1:1"},
    {"pair masses sum to zero", {{"--count", "3"}, {"--m2", "-1"}}, kDivByZero, 0, "1:1"},
    // A step parameter of 1e4000 makes the first step too small to move
    // anything, so the first pair update sees the start state.
    {"exactly parabolic pair", With(kParabolic, {{"--step", "1e4000"}}), kDivByZero, 0, "1:1"},
    {"circular with both eccentricities zero", With(kCircular, {{"--step", "1e4000"}}), kInvalid, 0, "1:1"},
    {"nearly circular: a negative radicand", kCircular, kInvalid, 0, "1:1 1:2"},
    {"zero angular momentum",
     {{"--count", "2"},
      {"--x1", "-1"},
      {"--x2", "1"},
      {"--vx1", "-0,1"},
      {"--vx2", "0,1"},
      {"--vy1", "0"},
      {"--vy2", "0"}},
     kInvalid,
     0,
     "1:1"},

    // Later passes: bodies thrown or drifting beyond the 64-bit pixel range.
    {"bodies thrown beyond the 64-bit pixel range", {{"--step", "1e-9"}}, kInvalid, 2, nullptr},
    {"a body drifts beyond the mappable range",
     {{"--count", "2"},
      {"--x1", "4,611e16"},
      {"--y1", "0"},
      {"--vx1", "1"},
      {"--vy1", "0,5"},
      {"--x2", "0"},
      {"--vy2", "0"}},
     kInvalid,
     6,
     nullptr},
    {"a close encounter flings the bodies out of range",
     {{"--count", "2"},
      {"--x1", "-1"},
      {"--x2", "1"},
      {"--vx1", "0,5"},
      {"--vx2", "-0,5"},
      {"--vy1", "0,001"},
      {"--vy2", "-0,001"},
      {"--step", "0,00001"}},
     kInvalid,
     34,
     nullptr},
};

TEST(RunTrajectories, WhereEachFailureStopsTheRun)
{
    for (const StopCase& c : kStops) {
        RecordingFrontEnd fe(100000);
        SetFields(fe, c.fields);
        EXPECT_EQ(RunMessage(fe), c.message) << c.name;
        EXPECT_EQ(fe.PassesEnded(), c.passesEnded) << c.name;
        if (c.plotted) {
            EXPECT_EQ(Plotted(fe), c.plotted) << c.name;
        }
        EXPECT_EQ(fe.PlotAreaPaints, 1) << c.name;
        EXPECT_EQ(fe.events.back(), "failed after " + std::to_string(c.passesEnded)) << c.name;
    }
}

TEST(RunTrajectories, SmallestRatioZeroGivesZeroStepsNotAFailure)
{
    // With a step parameter of 1 every pass has Dt = 0: nothing moves and
    // the time stays 0.
    RecordingFrontEnd fe(3);
    SetFields(fe, kMiddleBodyWithoutAcceleration);
    EXPECT_EQ(RunMessage(fe), "");
    EXPECT_EQ(fe.PassesEnded(), 3);
    EXPECT_EQ(fe.Steps, (std::vector<Extended>{0, 0, 0}));
    EXPECT_EQ(fe.FinalSimTime(), 0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(fe.FinalState().X[k], k - 2);
}

TEST(RunTrajectories, FourBodiesStopAfterBodyOnesFirstPixel)
{
    RecordingFrontEnd fe(5);
    fe.Texts[0] = "4";
    EXPECT_EQ(RunMessage(fe), "Invalid floating point operation");
    ASSERT_EQ(fe.Pixels.size(), 1u);
    EXPECT_EQ(fe.Pixels[0].Pixel.Body, 1);
    EXPECT_TRUE(fe.Readouts.empty());
}

}  // namespace

// The explanation beside a message is found with or without the message's
// full stop, and only for the message it explains.
TEST(FaultContext, ExplainsTheCircularPairOnlyForItsMessage)
{
    const struct {
        const char* Message;
        bool Explained;
    } cases[] = {
        {"Invalid floating point operation", true},
        {"Invalid floating point operation.", true},
        {"Floating point overflow.", false},
        {"Floating point division by zero", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const std::string context = FaultContext(c.Message);
        EXPECT_EQ(!context.empty(), c.Explained) << c.Message;
        if (c.Explained) {
            EXPECT_NE(context.find("circular"), std::string::npos) << c.Message;
        }
    }
}
