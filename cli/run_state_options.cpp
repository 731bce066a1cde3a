/*
 * Turns the command line's run-state options into the fields of TRunStateOptions and settles which
 * of them may stand together. The table's rows each check and store one value without looking at
 * the others, so options can come in any order. CheckRunStateOptions needs all of them parsed: it
 * refuses bad combinations first and then rewrites --at-pass and --at-time as the general pass
 * limit and exact end time. TimeReached gives the end test for a run in either direction of time.
 */
#include "cli/run_state_options.h"

#include <cmath>

#include "cli/option_table.h"
#include "cli/run_options.h"
#include "text/abridged.h"
#include "text/number_format.h"

namespace {

// A simulated time: a finite number other than 0, with a full stop.
Extended TimeOption(const std::string& option, const std::string& text)
{
    const std::optional<Extended> t = ParseExtended(text);
    // The empty result has to be tested first, as the other two tests read the value. NaN compares
    // unequal to 0, so only isfinite stops it. Negative times pass: the sign tells TimeReached
    // which way the run goes.
    if (!t || *t == 0 || !std::isfinite(*t))
        throw UsageError(option + " needs a time other than 0, such as 6.28 (a full stop), not '" + Abridged(text) +
                         "'");
    return *t;
}

std::string StateFile(const std::string& option, const std::string& text)
{
    // State is read back by name, so "-", which stands for standard output in other options, is
    // refused here.
    if (text.empty() || text == "-") throw UsageError(option + " needs the name of a file");
    return text;
}

void Needs(bool given, bool other, const std::string& what)
{
    // One direction only: `other` without `given` passes. A pair that must come together takes two
    // calls, as the archive options do.
    if (given && !other) throw UsageError(what);
}

void Excludes(bool a, bool b, const std::string& what)
{
    if (a && b) throw UsageError(what + " exclude each other");
}

}  // namespace

TRunOptionTable RunStateOptionRows()
{
    // Each of these three helpers turns a pointer to a member into a row's setter. The setter
    // captures the pointer by value, because it is called after this function and its locals have
    // gone.
    auto file = [](std::optional<std::string> TRunStateOptions::*member) {
        return [member](TRunOptions& o, const std::string& name, const std::string& v) {
            o.State.*member = StateFile(name, v);
        };
    };
    auto count = [](std::optional<std::int64_t> TRunStateOptions::*member) {
        return [member](TRunOptions& o, const std::string& name, const std::string& v) {
            o.State.*member = PositiveWholeNumber(name, v);
        };
    };
    auto time = [](std::optional<Extended> TRunStateOptions::*member) {
        return [member](TRunOptions& o, const std::string& name, const std::string& v) {
            o.State.*member = TimeOption(name, v);
        };
    };
    return {
        ValueOption("--checkpoint FILE",
                    "write the run's whole state to FILE (docs/run-state.md) at its end and when a stop signal "
                    "ends it; SIGUSR1 writes it at the end of the current pass and the run goes on",
                    file(&TRunStateOptions::Checkpoint)),
        ValueOption("--checkpoint-every N", "write the checkpoint every N passes as well; needs `--checkpoint`",
                    count(&TRunStateOptions::CheckpointEvery)),
        ValueOption("--archive FILE",
                    "append the run's state to FILE after the set-up, every `--archive-every` passes and at the "
                    "end, to go back to any pass later",
                    file(&TRunStateOptions::Archive)),
        ValueOption("--archive-every N", "the passes from one snapshot of `--archive` to the next; needs `--archive`",
                    count(&TRunStateOptions::ArchiveEvery)),
        ValueOption("--resume FILE",
                    "go on from a checkpoint (or an archive's last snapshot) exactly as the run would have gone on; "
                    "give the same options as the run that wrote it, without field options, `--setup` or "
                    "`--preset`: `--passes` counts the passes of the whole run, and the outputs go on where it "
                    "left them",
                    file(&TRunStateOptions::Resume)),
        ValueOption("--at-pass P",
                    "with `--resume`: start from the latest snapshot at or before pass P and run to pass P "
                    "exactly (in place of `--passes`)",
                    count(&TRunStateOptions::AtPass)),
        ValueOption("--at-time T",
                    "with `--resume`: start from the latest snapshot at or before time T and end exactly at T, as "
                    "`--stop-at-time`",
                    time(&TRunStateOptions::AtTime)),
        FlagOption("--restart-outputs",
                   "with `--resume`: the analysis files (`--diagnostics`, `--pairs`, `--precession`, `--events`) "
                   "start afresh, holding what comes after the resumed pass, instead of going on from the bytes "
                   "they held at the checkpoint",
                   [](TRunOptions& o) { o.State.RestartOutputs = true; }),
        ValueOption("--until T",
                    "end the run at the end of the first pass whose time reaches T (t >= T, or t <= T for T < 0): "
                    "not exact, the last pass goes beyond T by up to one step",
                    time(&TRunStateOptions::Until)),
        ValueOption("--stop-at-time T",
                    "end the run exactly at time T: the pass that would go beyond T takes the step to T instead "
                    "(every earlier pass unchanged), and its t is T",
                    time(&TRunStateOptions::StopAtTime)),
    };
}

// Meant to run once per parse. With --at-pass 500 the first call sets Passes to 500, and a second
// would then refuse --at-pass and --passes as given together.
void CheckRunStateOptions(TRunOptions& options)
{
    TRunStateOptions& s = options.State;
    Needs(s.CheckpointEvery.has_value(), s.Checkpoint.has_value(), "--checkpoint-every needs --checkpoint");
    // The archive pair is required both ways, while --checkpoint may stand alone since it is
    // written at the end anyway.
    Needs(s.Archive.has_value(), s.ArchiveEvery.has_value(), "--archive needs --archive-every");
    Needs(s.ArchiveEvery.has_value(), s.Archive.has_value(), "--archive-every needs --archive");
    Needs(s.AtPass.has_value(), s.Resume.has_value(), "--at-pass needs --resume");
    Needs(s.AtTime.has_value(), s.Resume.has_value(), "--at-time needs --resume");
    Needs(s.RestartOutputs, s.Resume.has_value(), "--restart-outputs needs --resume");
    Excludes(s.AtPass.has_value(), s.AtTime.has_value(), "--at-pass and --at-time");
    // Relies on Passes being empty unless --passes was given, so it has to come before the
    // assignment below.
    Excludes(s.AtPass.has_value(), options.Passes.has_value(), "--at-pass and --passes");
    // EndsAt() prefers StopAtTime, so with both set the --until time would be silently ignored.
    Excludes(s.Until.has_value(), s.StopAtTime.has_value(), "--until and --stop-at-time");
    // --at-time becomes StopAtTime below: it would overwrite a given --stop-at-time and hide an
    // --until.
    Excludes(s.AtTime.has_value(), s.Until || s.StopAtTime, "--at-time and --until or --stop-at-time");
    if (s.Resume) {
        for (const auto& field : options.Fields)
            if (field) throw UsageError("--resume takes the field texts from the run's state: no field options");
        if (options.Keep.SetupFile || options.Keep.Preset)
            throw UsageError("--resume takes the field texts from the run's state: no --setup or --preset");
    }
    // AtPass and AtTime stay set, as Resumed() picks the snapshot by them. With snapshots at
    // passes 200, 400 and 600, --at-pass 500 starts from 400 and leaves Passes at 500, a count for
    // the whole run and not for the part after resuming.
    if (s.AtPass) options.Passes = s.AtPass;
    if (s.AtTime) s.StopAtTime = s.AtTime;
}

// The sign of `end` picks the comparison. For an end of -2, t = -1.5 has not reached it and t =
// -2.1 has; for 6.28, t = 6.28 already counts. An end of 0 would be taken as one behind, but
// TimeOption lets none through.
bool TimeReached(Extended t, Extended end) { return end > 0 ? t >= end : t <= end; }
