/*
 * Reduces what happened to a single ending, from which both the exit status and the JSON text are
 * derived. EndingKind supplies the status and the word together, so the two agree for each kind.
 */
#include "cli/run_ending.h"

#include "analysis/records.h"
#include "cli/stop_signals.h"
#include "text/json_string.h"

TRunEnd EndingOf(const TEndFacts& f)
{
    TRunEnd end;
    if (f.LostFile) end.By = TEndedBy::OutputLost, end.File = *f.LostFile;
    else if (f.Error) end.By = TEndedBy::Error, end.Message = *f.Error;
    else if (f.StopEvent) end.By = TEndedBy::StopEvent, end.Event = f.StopEvent;
    else if (f.StopSignal != 0) end.By = TEndedBy::Signal, end.Signal = f.StopSignal;
    else if (f.Interrupted) end.By = TEndedBy::Interrupted;
    return end;
}

int ExitStatusOf(const TRunEnd& end)
{
    const int status = EndingKind(end.By).Status;
    // BySignal is a marker rather than a status: SIGINT, number 2, gives 130.
    return status == BySignal ? ExitInterruptedBy(end.Signal) : status;
}

TJsonText EndedJson(const TRunEnd& end)
{
    std::string object = std::string("{\"by\":\"") + EndingKind(end.By).Word + "\"";
    switch (end.By) {
    case TEndedBy::OutputLost: object += ",\"file\":" + JsonQuoted(end.File); break;
    case TEndedBy::Error: object += ",\"message\":" + JsonQuoted(end.Message); break;
    // The event is dereferenced unchecked; EndingOf chooses StopEvent only when it has one to
    // store.
    case TEndedBy::StopEvent: object += ",\"event\":" + JsonObject(EventColumns(), *end.Event); break;
    case TEndedBy::Signal: object += ",\"signal\":" + JsonQuoted(StopSignalName(end.Signal)); break;
    case TEndedBy::Normally:
    case TEndedBy::Interrupted: break;
    }
    return {object + "}"};
}
