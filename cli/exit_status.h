// How trajectories-run tells its callers how it ended.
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
