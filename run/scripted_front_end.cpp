/*
 * Answers a run's key tests from pass counts and records what the run reports. PassEnded stores
 * the finished pass's number before the run tests the keys, so both limits apply at the end of a
 * pass.
 */
#include "run/scripted_front_end.h"

bool TScriptedFrontEnd::KeyPressed(TKey key)
{
    if (Record.KeyTests) KeyTests.push_back(key);
    switch (key) {
    case TKey::Escape: return passesEnded_ >= passes_;
    // Equality pauses once: with 5 it holds after pass 5 and no longer after pass 6.
    case TKey::Backspace: return holdAfter_ != 0 && passesEnded_ == holdAfter_;
    case TKey::Space: return true;
    }
    return false;
}

void TScriptedFrontEnd::PlotPixel(const TTrailPixel& pixel)
{
    // The current pass has not ended yet, hence the + 1.
    if (Record.Pixels) Pixels.push_back({passesEnded_ + 1, pixel});
}

void TScriptedFrontEnd::ShowReadout(const TReadout& readout)
{
    // Returning before Lines() is called spares the formatting.
    if (Record.Readouts == TReadouts::None) return;
    lastReadout_ = readout.Lines();
    if (Record.Readouts == TReadouts::All) Readouts.push_back(lastReadout_);
}

void TScriptedFrontEnd::PassEnded(const TPassReport& report)
{
    passesEnded_ = report.Pass;
    if (Record.Steps) {
        Steps.push_back(report.Run.Dt);
        Holds.push_back(report.Run.HoldReference);
    }
}

void TScriptedFrontEnd::RunEnded(const TRunEnding& ending)
{
    passesEnded_ = ending.PassesCompleted;
    // Copied because the run's state is destroyed when RunTrajectories returns.
    finalState_ = ending.Run.State;
    finalSimTime_ = ending.Run.SimTime;
    error_ = ending.Error;
}

std::string RunMessage(TRunFrontEnd& frontEnd)
{
    try {
        RunTrajectories(frontEnd);
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}
