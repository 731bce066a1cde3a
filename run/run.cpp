#include "run/run.h"

#include <memory>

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
    const TRunInputs inputs = ReadRunInputs(fe.ReadFieldTexts(), separator);
    fe.KeyPressed(TKey::Backspace);
    fe.KeyPressed(TKey::Escape);
    fe.KeyPressed(TKey::Space);
    PlaceInputs(inputs, run.State, run.StepDivisor);
    SetUpRun(run.State, run.StepDivisor);
    run.State.Newtonian = fe.Newtonian();
    run.HoldReference = 0;
}

// Body k one step on and onto its new pixel; tells whether the pixel
// changed. A shortcut for the hottest path: the step is stored at once and
// the pixel taken from the stored position, and one flag read covers both.
// Only when a flag is raised is the body put back as it was (its values
// were kept as bytes, which costs less than an x87 load and store) and both
// done again as their own guarded steps, which find the first fault and
// leave the state exactly as the steps one by one would.
bool MoveBody(TRunState& run, int k)
{
    TBodyState& s = run.State;
    const TMotionBytes before = KeepMotion(s, k);
    SetMotion(s, k, AdvanceBodyIn(TBodies<Extended>(s), k, run.Dt));
    const TPixelOffset offset = PixelOffsetOf(s.X[k], s.Y[k]);
    asm volatile("" ::: "memory");  // the step is stored before the flags are read
    if (FaultFlagRaisedAfter(offset)) [[unlikely]] {
        RestoreMotion(s, k, before);
        AdvanceBody(s, k, run.Dt);
        return MapToPixel(run.Frame, run.Points, s, k);
    }
    return PlacePixel(run.Frame, run.Points, k, offset);
}

void MoveBodies(TRunFrontEnd& fe, TRunState& run, const std::string& separator)
{
    TBodyState& s = run.State;
    for (int k = 1; k <= s.BodyCount; ++k) {
        if (!MoveBody(run, k)) continue;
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

        for (std::int64_t pass = 1;; ++pass) {
            if (run->SimTime == 0) ComputeAccelJerk(run->State);
            run->Dt = ChooseStep(run->State, run->StepDivisor);
            ComputeAccelJerk(run->State);
            MoveBodies(fe, *run, separator);
            run->SimTime = Guarded([](auto t, auto dt) { return t + dt; }, run->SimTime, run->Dt);
            completed = pass;
            fe.PassEnded({pass, *run});
            if (fe.KeyPressed(TKey::Backspace)) Pause(fe, *run, pass);
            if (fe.KeyPressed(TKey::Escape)) break;
        }
    } catch (...) {
        fe.RunEnded({completed, *run, std::current_exception()});
        throw;
    }
    fe.RunEnded({completed, *run, nullptr});
}
