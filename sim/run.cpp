#include "sim/run.h"

#include <memory>

#include "sim/checked.h"
#include "sim/kernel.h"
#include "sim/setup.h"
#include "sim/step.h"

namespace {

void Prepare(TRunFrontEnd& fe, TRunState& run, const std::string& separator)
{
    run.Frame = PlotFrameFor(fe.ClientWidth(), fe.ClientHeight());
    fe.PaintPlotArea(PlotAreaRect(run.Frame));
    // A Backspace pressed before the run, as when correcting a field, must
    // not pause it: both tests clear the key's pressed-since state.
    fe.KeyPressed(TKey::Backspace);
    const TRunInputs inputs = ReadRunInputs(fe.ReadFieldTexts(), separator);
    fe.KeyPressed(TKey::Backspace);
    PlaceInputs(inputs, run.State, run.StepDivisor);
    SetUpRun(run.State, run.StepDivisor);
    run.HoldReference = 0;
}

void MoveBodies(TRunFrontEnd& fe, TRunState& run)
{
    TBodyState& s = run.State;
    for (int k = 1; k <= s.BodyCount; ++k) {
        AdvanceBody(s, k, run.Dt);
        if (!MapToPixel(run.Frame, run.Points, s, k)) continue;
        fe.ProcessMessages();
        if (const auto pixel = PlotBody(run.Frame, run.Points, k)) fe.PlotPixel(*pixel);
        for (int m = 1; m <= s.BodyCount; ++m)
            if (m != k) UpdatePairElements(run.Pairs, s, k, m, run.HoldReference);
        fe.ShowReadout({run.Pairs, run.SimTime, s.BodyCount, run.Frame});
    }
}

// Backspace pauses until Space, and from then on the drift references stay
// frozen. The pause is a busy wait on the key state.
void Pause(TRunFrontEnd& fe, TRunState& run)
{
    do {
        run.HoldReference = 1;
    } while (!fe.KeyPressed(TKey::Space));
}

}  // namespace

void RunTrajectories(TRunFrontEnd& fe)
{
    // The state is large and a nested run holds one of its own: keep it off
    // the stack that the window's event handling shares.
    const auto run = std::make_unique<TRunState>();
    const std::string separator = fe.DecimalSeparator();
    UseExtendedRounding();
    Prepare(fe, *run, separator);
    ClearFloatFlags();  // what reading the fields left behind is no fault

    for (std::int64_t pass = 1;; ++pass) {
        if (run->SimTime == 0) ComputeAccelJerk(run->State);
        run->Dt = ChooseStep(run->State, run->StepDivisor);
        ComputeAccelJerk(run->State);
        MoveBodies(fe, *run);
        run->SimTime = (Checked(run->SimTime) + run->Dt).value();
        fe.PassEnded({pass, *run});
        if (fe.KeyPressed(TKey::Backspace)) Pause(fe, *run);
        if (fe.KeyPressed(TKey::Escape)) return;
    }
}
