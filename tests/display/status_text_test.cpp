// The status line's texts: what a user reads there, word for word, with the
// program's own digits.
#include <gtest/gtest.h>

#include "display/status_text.h"

namespace {

// A case passes when the whole text of Status equals Text, separators and digits included. Name
// ends up in a GoogleTest name, so it must be unique in the table and hold only letters, digits
// and underscores.
struct StatusCase {
    const char* Name;
    TStatus Status;
    const char* Text;
};

TStatus Idle()
{
    TStatus s;
    return s;
}

// A state with a measured run in it, which the cases then alter. Callers that want the ended run
// pass Idle and depth 0 but keep the progress, which is then read as the last run's.
TStatus Running(int depth, TStatus::TActivity activity = TStatus::TActivity::Running)
{
    TStatus s;
    s.Activity = activity;
    s.Depth = depth;
    // These values show the rounding: t reads 12.56637061, and t / 6.2831852 = 2.0000000341… reads
    // 2.000000034, both to ten significant digits. The speed 48000.4 reads 48000.
    s.Progress = TRunProgress{1234, 12.566370614359172954L, 0.000125L, 48000.4};
    return s;
}

// The status comes in by value, so a change stays in the copy that is returned and no case can
// affect another.
template <class F>
TStatus With(TStatus s, F change)
{
    change(s);
    return s;
}

// Each case differs from a plain one in few fields, so that a failure points at one clause of the
// text. Depth 1 adds no count to "Running", while depth 3 adds "(3 nested runs)".
const StatusCase kCases[] = {
    {"IdleBeforeAnyRun", Idle(), "Idle  |  rs from the masses, view as designed  |  no set-up loaded"},
    {"Running", Running(1),
     "Running  |  pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step 0.000125, 48000 passes/s  |  rs from "
     "the masses, view as designed  |  no set-up loaded"},
    {"NestedAndHeldByADialog", With(Running(3), [](TStatus& s) { s.WaitingForDialog = true; }),
     "Running (3 nested runs), held by a dialog  |  pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step "
     "0.000125, 48000 passes/s  |  rs from the masses, view as designed  |  no set-up loaded"},
    {"GoingOnAfterAPlunge",
     With(Running(1),
          [](TStatus& s) {
              // The first two numbers are the pair and the third is the pass, read as "1-3 at pass
              // 977".
              s.Plunge = TPlunge{1, 3, 977};
          }),
     "Running after a plunge of 1-3 at pass 977  |  pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step "
     "0.000125, 48000 passes/s  |  rs from the masses, view as designed  |  no set-up loaded"},
    {"APlungeIsNotShownOnceTheRunHasEnded",
     With(Running(0, TStatus::TActivity::Idle),
          [](TStatus& s) {
              // The plunge is still in the state, but Idle leaves it out. The same progress now
              // reads "last run:" and loses its speed.
              s.Plunge = TPlunge{1, 3, 977};
          }),
     "Idle  |  last run: pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step 0.000125  |  rs from the "
     "masses, view as designed  |  no set-up loaded"},
    {"StalledAfterAPlunge",
     With(Running(1),
          [](TStatus& s) {
              s.Plunge = TPlunge{1, 2, 977};
              // A plunge and a stall can hold at once: both are told, the plunge first, with a
              // semicolon before the stall.
              s.StalledSince = 1200;
          }),
     "Running after a plunge of 1-2 at pass 977; time has stalled since pass 1200 (the step no longer moves t): "
     "Escape ends the run  |  pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step 0.000125, 48000 "
     "passes/s  |  rs from the masses, view as designed  |  no set-up loaded"},
    {"StalledAndHeldByADialog",
     With(Running(1, TStatus::TActivity::Paused),
          [](TStatus& s) {
              // The dialog's clause follows the activity with a comma and comes before the stall.
              // Being paused also drops the speed, although the progress still holds one.
              s.WaitingForDialog = true;
              s.StalledSince = 1200;
          }),
     "Paused: Space resumes, held by a dialog; time has stalled since pass 1200 (the step no longer moves t): Escape "
     "ends the run  |  pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step 0.000125  |  rs from the "
     "masses, view as designed  |  no set-up loaded"},
    {"AStallIsNotShownOnceTheRunHasEnded",
     With(Running(0, TStatus::TActivity::Idle), [](TStatus& s) { s.StalledSince = 1200; }),
     "Idle  |  last run: pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step 0.000125  |  rs from the "
     "masses, view as designed  |  no set-up loaded"},
    {"PausedShowsNoSpeed", Running(1, TStatus::TActivity::Paused),
     "Paused: Space resumes  |  pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step 0.000125  |  rs from "
     "the masses, view as designed  |  no set-up loaded"},
    {"SpeedNotYetMeasured", With(Running(1), [](TStatus& s) { s.Progress->PassesPerSecond.reset(); }),
     "Running  |  pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step 0.000125  |  rs from the masses, view "
     "as designed  |  no set-up loaded"},
    {"IdleAfterARun", With(Running(0, TStatus::TActivity::Idle), [](TStatus&) {}),
     "Idle  |  last run: pass 1234, t = 12.56637061 (t/6.2831852 = 2.000000034), step 0.000125  |  rs from the "
     "masses, view as designed  |  no set-up loaded"},
    {"NextRunChangesSwitchAndView",
     With(Running(1),
          [](TStatus& s) {
              // Without progress the whole pass section goes, its separator too, which keeps the
              // expected text to the switch and the view.
              s.Progress.reset();
              // Only the next run's values change here, so they differ from the current ones and
              // the "next run:" clause appears.
              s.NewtonianNext = true;
              s.ViewNext = TView(TView::TKind::Body, 2, TZoom{4, 0.5L, -1});
          }),
     "Running  |  rs from the masses, view as designed; next run: Newtonian (rs = 0), view body 2 ×4 about (0.5, "
     "-1)  |  no set-up loaded"},
    {"NextRunSameAsNow",
     With(Running(1),
          [](TStatus& s) {
              s.Progress.reset();
              // Now and next must be set together: equal values are told once, without a "next
              // run:" clause.
              s.NewtonianNow = s.NewtonianNext = true;
              s.ViewNow = s.ViewNext = TView(TView::TKind::CentreOfMass, 0);
          }),
     "Running  |  Newtonian (rs = 0), view centre of mass  |  no set-up loaded"},
    {"IdleShowsTheNextRunOnly",
     With(Idle(),
          [](TStatus& s) {
              // This view must not show up in the text, since an idle program has no current run
              // to describe and tells the next run's settings alone.
              s.ViewNow = TView(TView::TKind::Body, 1);
              // A zoom without a reference body keeps the words "view as designed" and adds its
              // scale and centre after them.
              s.ViewNext = TView(TView::TKind::None, 0, TZoom{0.25L, 0, 0});
          }),
     "Idle  |  rs from the masses, view as designed ×0.25 about (0, 0)  |  no set-up loaded"},
    {"SetUpAsLoaded", With(Idle(), [](TStatus& s) { s.SetupName = "Figure eight"; }),
     "Idle  |  rs from the masses, view as designed  |  set-up \"Figure eight\""},
    {"SetUpEdited",
     With(Idle(),
          [](TStatus& s) {
              s.SetupName = "Figure eight";
              // The edit mark is added after the quoted name; the case before has the same name
              // without it.
              s.SetupEdited = true;
          }),
     "Idle  |  rs from the masses, view as designed  |  set-up \"Figure eight\" (fields edited)"},
};

class StatusTextTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusTextTest, ReadsAsWritten) { EXPECT_EQ(StatusText(GetParam().Status), GetParam().Text); }

// The cases' own names replace the default numbering, so a failing text is reported by what it is
// about.
INSTANTIATE_TEST_SUITE_P(Cases, StatusTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.Name); });

}  // namespace
