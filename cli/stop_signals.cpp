#include "cli/stop_signals.h"

#include <unistd.h>

#include <csignal>

#include "files/temporaries.h"

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
volatile std::sig_atomic_t checkpointAsked = 0;
volatile std::sig_atomic_t finalWrites = 0;

constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// write() is safe in a handler, and stdio's buffer is not touched.
void SayFinalWrites()
{
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, DiscardNote, sizeof DiscardNote - 1);
}

extern "C" void OnCheckpointSignal(int) { checkpointAsked = 1; }

// The first signal asks the run to stop. A second one ends the program
// at once, as if it were not caught, once the files it was writing have
// gone: none stays half written beside its name.
extern "C" void OnStopSignal(int signal)
{
    if (caughtSignal == 0) {
        caughtSignal = signal;
        if (finalWrites) SayFinalWrites();
        return;
    }
    RemoveTemporaries();
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered as the handler returns
}

}  // namespace

void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    // One handler at a time, so that two signals close together are a
    // first and a second, never two firsts.
    sigemptyset(&action.sa_mask);
    for (const int signal : stopSignals) sigaddset(&action.sa_mask, signal);
    // The run goes on to the end of its pass, so every call the signal
    // interrupted is made again: a write to a full pipe, FIFO or terminal
    // that failed instead would cut the row it was writing.
    action.sa_flags = SA_RESTART;
    for (const int signal : stopSignals) {
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

int CaughtStopSignal() { return caughtSignal; }

void BeginFinalWrites()
{
    // Held back meanwhile, so that the note is said once.
    sigset_t held, before;
    sigemptyset(&held);
    for (const int signal : stopSignals) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &before);
    finalWrites = 1;
    if (caughtSignal != 0) SayFinalWrites();
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "";
    }
}

void CatchCheckpointSignal()
{
    struct sigaction action = {};
    action.sa_handler = OnCheckpointSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the run goes on, and so do the calls it made
    sigaction(SIGUSR1, &action, nullptr);
}

bool TakeCheckpointSignal()
{
    if (checkpointAsked == 0) return false;
    checkpointAsked = 0;
    return true;
}
