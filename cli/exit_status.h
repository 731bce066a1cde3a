// How trajectories-run tells its callers how it ended: each way a run can
// end, with the word the summary's "ended" and Python's Run.ended give it
// and the exit status, in one table (cli/run_ending.h decides which holds).
#pragma once

enum TExitStatus : int {
    ExitCompleted = 0,       // the run reached --passes
    ExitRunFailed = 1,       // the run's message is on standard error
    ExitUsage = 2,           // a bad option: nothing was run
    ExitStoppedByEvent = 3,  // --stop-on: an event of the run ended it; its line is on standard error
    ExitOutputLost = 4,      // the output could not be written in full
};

// A run that a signal ended at the end of a pass exits with 128 + the
// signal's number, as the shells report a process that the signal killed:
// 130 for Ctrl+C, 143 for SIGTERM, 129 for SIGHUP.
constexpr int ExitInterruptedBy(int signal) { return 128 + signal; }

enum class TEndedBy { Normally, OutputLost, Error, StopEvent, Signal, Interrupted };

struct TEndingKind {
    TEndedBy By;
    const char* Word;
    int Status;  // BySignal: 128 + the signal's number
    // The run has the outputs it was going to have, so that a sweep keeps
    // its job rather than running it again.
    bool Final;
};

constexpr int BySignal = -1;

constexpr TEndingKind EndingKinds[] = {
    {TEndedBy::Normally, "normally", ExitCompleted, true},
    {TEndedBy::OutputLost, "output_lost", ExitOutputLost, false},
    {TEndedBy::Error, "error", ExitRunFailed, true},
    {TEndedBy::StopEvent, "stop_event", ExitStoppedByEvent, true},
    {TEndedBy::Signal, "signal", BySignal, false},
    // Python raises KeyboardInterrupt, which a process shows as Ctrl+C's.
    {TEndedBy::Interrupted, "interrupted", ExitInterruptedBy(2), false},
};

constexpr const TEndingKind& EndingKind(TEndedBy by)
{
    for (const TEndingKind& kind : EndingKinds)
        if (kind.By == by) return kind;
    return EndingKinds[0];
}

// Whether a run that exited with `status` has its final outputs: 0, 1, 3.
constexpr bool ExitStatusIsFinal(int status)
{
    for (const TEndingKind& kind : EndingKinds)
        if (kind.Status == status) return kind.Final;
    return false;
}
