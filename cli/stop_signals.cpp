#include "cli/stop_signals.h"

#include <csignal>
#include <initializer_list>

#include "files/temporaries.h"

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

// The first signal asks the run to stop. A second one ends the program
// at once, as if it were not caught, once the files it was writing have
// gone: none stays half written beside its name.
extern "C" void OnStopSignal(int signal)
{
    if (caughtSignal == 0) {
        caughtSignal = signal;
        return;
    }
    RemoveTemporaries();
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered as the handler returns
}

}  // namespace

void CatchStopSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

int CaughtStopSignal() { return caughtSignal; }

const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "";
    }
}
