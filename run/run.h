// A run: read the inputs, set the bodies up, then integrate pass after pass,
// handing every moved body to the display, until Escape or an error.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "display/plot.h"
#include "display/readout.h"
#include "elements/pair_elements.h"
#include "inputs/fields.h"
#include "sim/body_state.h"

enum class TKey { Escape, Backspace, Space };

// Everything of one run; zero when the run begins.
struct TRunState {
    TBodyState State{};
    TPairElements Pairs{};
    TPlotFrame Frame{};
    TScreenPoints Points{};
    Extended SimTime = 0;
    Extended Dt = 0;
    Extended StepDivisor = 0;
    int HoldReference = 0;
};

// Where a run goes on from: the whole state it had at the end of pass
// `Pass`, as the front end was told of it (PassEnded) or during the pause
// that began there, or right after its set-up for pass 0 (RunBegan). A run
// continued from it goes on exactly as the run it was taken from went on
// after that point.
struct TRunContinuation {
    std::int64_t Pass = 0;
    TRunState Run{};
    std::string DecimalSeparator;  // of the read-out, the one the run was started with
};

struct TPassReport {
    std::int64_t Pass;  // numbered from 1; 0 before the first pass
    const TRunState& Run;
};

// How a run ended: by Escape, or by the error it leaves with.
struct TRunEnding {
    std::int64_t PassesCompleted;
    const TRunState& Run;
    std::exception_ptr Error;  // null after Escape
};

// The text of the error a run ended with, as summaries and scripts record it.
std::string RunErrorMessage(const std::exception_ptr& error);

// The read-out as it stands after a moved body, in the run's decimal
// separator. The lines are formatted when first asked for, so a front end
// that shows no read-out costs nothing.
class TReadout {
public:
    TReadout(const TRunState& run, const std::string& decimalSeparator) : run_(run), separator_(decimalSeparator) {}
    const std::vector<TReadoutLine>& Lines() const;
    const TRunState& Run() const { return run_; }

private:
    const TRunState& run_;
    const std::string& separator_;
    mutable std::optional<std::vector<TReadoutLine>> lines_;
};

// What a run needs from the program around it, a window or a command line,
// and what it tells it. Every notification happens at a fixed point of the
// pass; nothing else has side effects.
class TRunFrontEnd {
public:
    virtual ~TRunFrontEnd() = default;

    // Set-up: the client area whose size fixes the plot frame, read once
    // per run; the field texts and the separator they are written with.
    virtual std::int32_t ClientWidth() = 0;
    virtual std::int32_t ClientHeight() = 0;
    virtual void PaintPlotArea(const TPixelRect& black) = 0;
    virtual FieldTexts ReadFieldTexts() = 0;
    virtual std::string DecimalSeparator() = 0;
    // The texts read, as the user wrote them: the message about a text that
    // does not convert names it so. A text taken from a set-up file written
    // with another decimal separator was read with the separators traded;
    // the message names the file's text. By default the texts as read,
    // which is right where the user sees them (the window's fields).
    virtual FieldTexts FieldTextsAsWritten(const FieldTexts& read) { return read; }
    // Whether the run drops the pseudo-Newtonian radius (rs = +0 for every
    // pair); read once per run, with the fields.
    virtual bool Newtonian() { return false; }
    // A time the run is to stand at exactly: the pass whose step would
    // carry SimTime beyond it takes the step EndTime - SimTime instead
    // (every earlier pass as without it), and SimTime is EndTime after that
    // pass. Ending the run there is the front end's (Escape). Read once per
    // run, before the first pass; none by default.
    virtual std::optional<Extended> EndTime() { return std::nullopt; }

    // The key test: pressed when down now, or pressed since the previous
    // test of that key. No other effect.
    virtual bool KeyPressed(TKey key) = 0;

    // Once for every body whose pixel changed, before its pixel is drawn.
    virtual void ProcessMessages() = 0;
    virtual void PlotPixel(const TTrailPixel& pixel) = 0;
    // After the pair updates of a moved body; valid during the call only.
    virtual void ShowReadout(const TReadout& readout) = 0;

    // Once the set-up is done, before the first pass, as pass 0: the state
    // the passes start from (no accelerations yet).
    virtual void RunBegan(const TPassReport&) {}
    // In place of everything before the first pass, in a run that
    // ContinueTrajectories goes on with: the state it goes on from, at the
    // end of pass Pass. Nothing is asked or painted before it: the front
    // end restores what it shows and follows of the run itself. The next
    // notification is of pass Pass + 1.
    virtual void RunResumed(const TPassReport&) {}

    // After the time update of every pass, before the keys are tested.
    virtual void PassEnded(const TPassReport&) {}

    // A pause: began at the end of a pass, ended by Space. Between two
    // tests of Space the run waits in WaitWhilePaused, which may block
    // briefly for a key; by default it returns at once.
    virtual void PauseBegan(const TPassReport&) {}
    virtual void WaitWhilePaused() {}
    virtual void PauseEnded(const TPassReport&) {}

    // Last of all, by Escape or by an error (which the run then rethrows).
    virtual void RunEnded(const TRunEnding&) {}
};

// Runs until Escape; every error (ConversionError, BodyCountError,
// FloatError, or one a front end throws) leaves the call with the run's
// state discarded.
void RunTrajectories(TRunFrontEnd& frontEnd);

// Goes on with the run from where `from` stands, until Escape: RunResumed,
// then pass from.Pass + 1 and on, exactly as the passes that followed it in
// the run it was taken from. No set-up, no reading of fields, no second
// kernel evaluation unless SimTime is exactly 0, HoldReference as it was;
// the x87 unit as RunTrajectories sets it, with clean status flags. Escape
// is tested once before the first pass, as it was at the end of pass
// from.Pass: a run whose end has come ends with no pass (a front end that
// wants earlier presses forgotten tests the keys before). Backspace is not:
// a pause at the end of from.Pass has already left HoldReference at 1.
// RunEnded counts the passes of the whole run. Errors as RunTrajectories (BodyCountError for a
// state of more than MaxBodies bodies).
void ContinueTrajectories(TRunFrontEnd& frontEnd, const TRunContinuation& from);
