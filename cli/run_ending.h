// How a run ended, and the one rule that gives from it both the exit status
// of trajectories-run and the summary's "ended" (and so Python's
// Run.ended): a sweep that reads only the status and a script that reads
// only the summary never disagree about a run.
#pragma once

#include <optional>
#include <string>

#include "analysis/run_analysis.h"
#include "cli/exit_status.h"
#include "text/record_table.h"

struct TRunEnd {
    TEndedBy By = TEndedBy::Normally;
    std::string File;             // OutputLost: the first output not written in full
    std::string Message;          // Error: the run's message
    std::optional<TEvent> Event;  // StopEvent
    int Signal = 0;               // Signal: its number
};

// What happened, as the front end saw it.
struct TEndFacts {
    std::optional<std::string> LostFile;
    std::optional<std::string> Error;
    std::optional<TEvent> StopEvent;
    // A stop signal, or Ctrl+C in Python, that came before the run reached
    // the end it was given (--passes, --until, --stop-at-time): only then
    // did it end the run. One that comes later leaves a run that ended
    // normally.
    int StopSignal = 0;
    bool Interrupted = false;
};

// The ending, by the first that holds: an output lost (a caller who reads
// only the status must never take an incomplete file for a finished run),
// the run's error, a --stop-on event (the run would have ended there
// anyway), a stop signal, an interruption in Python, else normally.
TRunEnd EndingOf(const TEndFacts& facts);

// Its status in cli/exit_status.h's table: 128 + N for signal N.
int ExitStatusOf(const TRunEnd& end);
// The summary's "ended": {"by":"normally"}, {"by":"output_lost","file":…},
// {"by":"error","message":…}, {"by":"stop_event","event":{…}},
// {"by":"signal","signal":"SIGINT"}, {"by":"interrupted"}.
TJsonText EndedJson(const TRunEnd& end);
