/*
 * Turns a TStatus into one line of text and changes nothing in it. StatusText puts the activity
 * first, then the progress when there is some, the choices and the set-up; the helpers return bare
 * parts, so the separators are placed in StatusText alone. Activity steers the first three parts:
 * when idle, the notes on the run are dropped, the progress is labelled as the last run's and the
 * choices shown are the next run's.
 */
#include "display/status_text.h"

#include "display/readout.h"
#include "numeric/checked.h"
#include "numeric/quiet_flags.h"
#include "text/number_format.h"

namespace {

std::string ActivityText(const TStatus& s)
{
    std::string text = s.Activity == TStatus::TActivity::Idle      ? "Idle"
                       : s.Activity == TStatus::TActivity::Running ? "Running"
                                                                   : "Paused: Space resumes";
    // Depth counts the outermost run too, so 1 adds nothing and 2 reads "(2 nested runs)".
    if (s.Depth > 1) text += " (" + std::to_string(s.Depth) + " nested runs)";
    if (s.Plunge && s.Activity != TStatus::TActivity::Idle)
        text += " after a plunge of " + std::to_string(s.Plunge->I) + "-" + std::to_string(s.Plunge->J) + " at pass " +
                std::to_string(s.Plunge->Pass);
    if (s.WaitingForDialog && s.Activity != TStatus::TActivity::Idle) text += ", held by a dialog";
    if (s.StalledSince && s.Activity != TStatus::TActivity::Idle)
        text += "; time has stalled since pass " + std::to_string(*s.StalledSince) +
                " (the step no longer moves t): Escape ends the run";
    return text;
}

// t as the read-out shows it: divided by TimeDivisor. The division is the
// status line's own business and leaves no fault flag for the run.
std::string TimeText(Extended t)
{
    std::string shown;
    {
        // The block keeps the flags quiet for the division and its formatting alone. A fault there
        // puts a dash in the brackets while t itself is still shown; t = 12.5663704 gives 2.
        TQuietFlags quiet;
        try {
            shown = ExtendedText((Checked(t) / TimeDivisor).value(), 10);
        } catch (const FloatError&) {
            shown = "—";
        }
    }
    return "t = " + ExtendedText(t, 10) + " (t/" + ExtendedText(TimeDivisor, 8) + " = " + shown + ")";
}

// The speed only while passes are made.
std::string ProgressText(const TRunProgress& p, TStatus::TActivity activity)
{
    const bool idle = activity == TStatus::TActivity::Idle;
    std::string text = (idle ? "last run: pass " : "pass ") + std::to_string(p.Pass) + ", " + TimeText(p.T) +
                       ", step " + ExtendedText(p.Step, 6);
    // A paused run leaves out the rate even when one has been measured.
    if (p.PassesPerSecond && activity == TStatus::TActivity::Running)
        text += ", " + DoubleFixed(*p.PassesPerSecond, 0) + " passes/s";
    return text;
}

std::string SwitchText(bool newtonian) { return newtonian ? "Newtonian (rs = 0)" : "rs from the masses"; }

std::string ChoicesText(const TStatus& s)
{
    const bool running = s.Activity != TStatus::TActivity::Idle;
    if (!running) return SwitchText(s.NewtonianNext) + ", view " + ViewName(s.ViewNext);
    std::string text = SwitchText(s.NewtonianNow) + ", view " + ViewName(s.ViewNow);
    std::string next;
    if (s.NewtonianNext != s.NewtonianNow) next = SwitchText(s.NewtonianNext);
    // Views are compared by name, so two that print alike count as unchanged, such as
    // centre-of-mass views that differ only in the unused Body. When the switch changes as well,
    // the view follows it after a comma.
    if (!(ViewName(s.ViewNext) == ViewName(s.ViewNow)))
        next += (next.empty() ? "view " : ", view ") + ViewName(s.ViewNext);
    if (!next.empty()) text += "; next run: " + next;
    return text;
}

}  // namespace

std::string StatusText(const TStatus& s)
{
    std::string text = ActivityText(s);
    if (s.Progress) text += "  |  " + ProgressText(*s.Progress, s.Activity);
    text += "  |  " + ChoicesText(s);
    text += "  |  ";
    if (s.SetupName.empty()) text += "no set-up loaded";
    else text += "set-up \"" + s.SetupName + "\"" + (s.SetupEdited ? " (fields edited)" : "");
    return text;
}
