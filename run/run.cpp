#include "run/run.h"

#include <algorithm>
#include <memory>

#include "inputs/convert.h"
#include "inputs/run_inputs.h"
#include "numeric/guarded.h"
#include "sim/kernel.h"
#include "sim/setup.h"
#include "sim/step.h"

const std::vector<TReadoutLine>& TReadout::Lines() const
{
    if (!lines_) lines_ = DrawReadout({run_.Pairs, run_.SimTime, run_.State.BodyCount, run_.Frame}, separator_);
    return *lines_;
}

namespace {

void Prepare(TRunFrontEnd& fe, TRunState& run, const std::string& separator)
{
    run.Frame = PlotFrameFor(fe.ClientWidth(), fe.ClientHeight());
    fe.PaintPlotArea(PlotAreaRect(run.Frame));
    // A Backspace pressed before the run, as when correcting a field, must
    // not pause it: both tests clear the key's pressed-since state. So must
    // an Escape that closed an error box, or a Space pressed elsewhere: they
    // would end the run after one pass or its first pause at once.
    fe.KeyPressed(TKey::Backspace);
    const FieldTexts texts = fe.ReadFieldTexts();
    const TRunInputs inputs = ReadRunInputs(texts, separator, fe.FieldTextsAsWritten(texts));
    fe.KeyPressed(TKey::Backspace);
    fe.KeyPressed(TKey::Escape);
    fe.KeyPressed(TKey::Space);
    PlaceInputs(inputs, run.State, run.StepDivisor);
    SetUpRun(run.State, run.StepDivisor);
    run.State.Newtonian = fe.Newtonian();
    run.HoldReference = 0;
}

// The step from the accelerations and jerks the previous kernel left, then
// the kernel anew, under one flag read. The step rule's inputs are kept as
// bytes while it reads them, so that when a flag is raised they are put back
// and both run again as their own guarded routines, which find the first
// fault.
void ChooseStepAndComputeAccelJerk(TRunState& run)
{
    TBodyState& s = run.State;
    const int count = std::min<int>(s.BodyCount, MaxBodies);
    TBodyBytes kept[MaxBodies + 1];
    for (int k = 1; k <= count; ++k) kept[k] = KeepBytes(s, k, AccelJerkColumns);
    const Extended dt = ChooseStepIn(TBodies<Extended>(s), run.StepDivisor);
    ComputeAccelJerkUnchecked(s);
    asm volatile("" ::: "memory");  // the kernel's results are stored before the flags are read
    if (FaultFlagRaisedAfter(dt)) [[unlikely]] {
        for (int k = 1; k <= count; ++k) RestoreBytes(s, k, AccelJerkColumns, kept[k]);
        run.Dt = ChooseStep(s, run.StepDivisor);
        ComputeAccelJerk(s);
        return;
    }
    run.Dt = dt;
}

// What a body's unchecked step changes, kept to put back: its position and
// velocity as bytes (which costs less than an x87 load and store) and its
// screen point.
struct TKeptBody {
    TBodyBytes Motion;
    TScreenPoint Point;
};

// Body k one step on and onto its new pixel at full speed, with no flag
// read; tells whether the pixel changed. The step is stored at once and the
// pixel taken from the stored position.
bool StepUnchecked(TRunState& run, int k, TKeptBody& kept)
{
    TBodyState& s = run.State;
    kept = {KeepBytes(s, k, MotionColumns), ScreenPointOf(run.Points, k)};
    SetMotion(s, k, AdvanceBodyIn(TBodies<Extended>(s), k, run.Dt));
    return PlacePixel(run.Frame, run.Points, k, PixelOffsetOf(s.X[k], s.Y[k]));
}

// Bodies first..last once more as their own guarded steps, from what they
// were before their unchecked steps: the first faulty operation throws, and
// the state ends exactly as the steps one by one would leave it. Tells
// whether the last body's pixel changed.
[[gnu::cold, gnu::noinline]] bool StepChecked(TRunState& run, int first, int last, const TKeptBody* kept)
{
    TBodyState& s = run.State;
    bool changed = false;
    for (int k = first; k <= last; ++k) {
        RestoreBytes(s, k, MotionColumns, kept[k].Motion);
        RestoreScreenPoint(run.Points, k, kept[k].Point);
        AdvanceBody(s, k, run.Dt);
        changed = MapToPixel(run.Frame, run.Points, s, k);
    }
    return changed;
}

// The hottest path: the bodies step one after another with no flag read
// until one lands on a new pixel or the last has stepped; only then, before
// the front end hears of it, one read covers all the steps since the last
// one. A raised flag sends them back to StepChecked.
void MoveBodies(TRunFrontEnd& fe, TRunState& run, const std::string& separator)
{
    TBodyState& s = run.State;
    TKeptBody kept[MaxBodies + 1];
    int unread = 1;  // the first body stepped since the flags were read
    for (int k = 1; k <= s.BodyCount; ++k) {
        bool changed = StepUnchecked(run, k, kept[k]);
        if (!changed && k < s.BodyCount) continue;
        asm volatile("" ::: "memory");  // the steps are stored before the flags are read
        if (FaultFlagRaised()) [[unlikely]]
            changed = StepChecked(run, unread, k, kept);
        unread = k + 1;
        if (!changed) continue;
        fe.ProcessMessages();
        if (const auto pixel = PlotBody(run.Frame, run.Points, k)) fe.PlotPixel(*pixel);
        for (int m = 1; m <= s.BodyCount; ++m)
            if (m != k) UpdatePairElements(run.Pairs, s, k, m, run.HoldReference);
        fe.ShowReadout(TReadout(run, separator));
    }
}

// Backspace pauses until Space, and from then on the drift references stay
// frozen.
void Pause(TRunFrontEnd& fe, TRunState& run, std::int64_t pass)
{
    fe.PauseBegan({pass, run});
    run.HoldReference = 1;
    while (!fe.KeyPressed(TKey::Space)) fe.WaitWhilePaused();
    fe.PauseEnded({pass, run});
}

// A pass that would carry SimTime beyond the end takes the step to the end
// instead; tells whether this pass does. The sum is only compared, so a
// flag it raises (an overflow, which is beyond the end all the same) is no
// fault of the run: the flags are clean here, after the step rule's read.
bool ShortenedToEnd(TRunState& run, Extended end)
{
    const Extended t = run.SimTime, dt = run.Dt;
    const Extended reached = t + dt;
    const bool beyond = dt > 0 ? (t < end && !(reached <= end)) : (dt < 0 && t > end && !(reached >= end));
    if (FaultFlagRaisedAfter(reached)) ClearFloatFlags();
    if (!beyond) return false;
    run.Dt = Guarded([](auto to, auto from) { return to - from; }, end, t);
    return true;
}

// The passes after pass `pass`, until Escape; `completed` follows them.
template <bool EndsAtTime>
void RunPassesAfter(TRunFrontEnd& fe, TRunState& run, const std::string& separator, std::int64_t pass,
                    std::int64_t& completed, Extended end)
{
    for (++pass;; ++pass) {
        if (run.SimTime == 0) ComputeAccelJerk(run.State);
        ChooseStepAndComputeAccelJerk(run);
        bool atEnd = false;
        if constexpr (EndsAtTime) atEnd = ShortenedToEnd(run, end);
        MoveBodies(fe, run, separator);
        run.SimTime = atEnd ? end : Guarded([](auto t, auto dt) { return t + dt; }, run.SimTime, run.Dt);
        completed = pass;
        fe.PassEnded({pass, run});
        if (fe.KeyPressed(TKey::Backspace)) Pause(fe, run, pass);
        if (fe.KeyPressed(TKey::Escape)) break;
    }
}

void RunPasses(TRunFrontEnd& fe, TRunState& run, const std::string& separator, std::int64_t pass,
               std::int64_t& completed)
{
    // A loop of its own, so that a run without an end time tests nothing more per pass.
    if (const std::optional<Extended> end = fe.EndTime())
        RunPassesAfter<true>(fe, run, separator, pass, completed, *end);
    else RunPassesAfter<false>(fe, run, separator, pass, completed, 0);
}

}  // namespace

void RunTrajectories(TRunFrontEnd& fe)
{
    // The state is large and a nested run holds one of its own: keep it off
    // the stack that the window's event handling shares.
    const auto run = std::make_unique<TRunState>();
    std::int64_t completed = 0;
    try {
        const std::string separator = fe.DecimalSeparator();
        UseExtendedRounding();
        Prepare(fe, *run, separator);
        ClearFloatFlags();  // what reading the fields left behind is no fault
        fe.RunBegan({0, *run});
        RunPasses(fe, *run, separator, 0, completed);
    } catch (...) {
        fe.RunEnded({completed, *run, std::current_exception()});
        throw;
    }
    fe.RunEnded({completed, *run, nullptr});
}

void ContinueTrajectories(TRunFrontEnd& fe, const TRunContinuation& from)
{
    const auto run = std::make_unique<TRunState>(from.Run);
    std::int64_t completed = from.Pass;
    try {
        // Every loop over bodies trusts the count.
        if (run->State.BodyCount > MaxBodies) throw BodyCountError(run->State.BodyCount);
        UseExtendedRounding();
        ClearFloatFlags();  // the passes begin as they begin after a pass
        fe.RunResumed({from.Pass, *run});
        // The Escape test of pass from.Pass once more: a run that is to end
        // there (its passes done) ends with no pass.
        if (!fe.KeyPressed(TKey::Escape)) RunPasses(fe, *run, from.DecimalSeparator, from.Pass, completed);
    } catch (...) {
        fe.RunEnded({completed, *run, std::current_exception()});
        throw;
    }
    fe.RunEnded({completed, *run, nullptr});
}

std::string RunErrorMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConversionError& e) {
        return e.Abridged();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}
