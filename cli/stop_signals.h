// The signals that end a run the way Escape does in the window: at the end
// of the current pass, with every row complete. Ctrl+C (SIGINT), kill and
// timeout (SIGTERM), a closed terminal (SIGHUP).
#pragma once

// Catches those of the three signals that the program was not started with
// ignored (as nohup and background jobs start it). A second one of them
// ends the program at once, as if it were not caught, and removes the
// temporaries of the files being written.
void CatchStopSignals();

// The number of the first of them caught, or 0.
int CaughtStopSignal();

// What standard error says once the final writes have begun after a stop
// signal: a note, not a failure (the sweep does not take it for the job's
// message).
constexpr char DiscardNote[] = "trajectories-run: writing the outputs; a second Ctrl+C discards them\n";

// The run has ended and its files are being written: from now on a first
// stop signal (or one that came already) says so on standard error, as a
// second one discards them.
void BeginFinalWrites();

// "SIGINT", "SIGTERM" or "SIGHUP", for the summary.
const char* StopSignalName(int signal);

// SIGUSR1 asks for the checkpoint to be written at the end of the current
// pass, and the run goes on. Caught only for a run that writes one.
void CatchCheckpointSignal();
// Whether it has come since the last call.
bool TakeCheckpointSignal();
