/*
 * Keeps stop signals from ending the process while a runner works, and turns SIGUSR1 into a Slurm
 * requeue. A stop signal only leaves its number in First, which is not reset between objects.
 * SIGUSR1 is instead awaited by a thread, which may print and start scontrol as a signal handler
 * may not.
 */
#include "sweep/held_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "process/child_process.h"

namespace {

const int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t First = 0;

extern "C" void Note(int signal)
{
    // Later signals do not overwrite the first, so Caught() keeps naming the one that began the
    // stop.
    if (First == 0) First = signal;
}

}  // namespace

THeldStopSignals::THeldStopSignals()
{
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    for (int k = 0; k < 3; ++k) {
        ::sigaction(StopSignals[k], nullptr, &previous_[k]);
        // A signal the program was started with ignored (nohup) stays so.
        if (previous_[k].sa_handler != SIG_IGN) ::sigaction(StopSignals[k], &action, nullptr);
    }
}

THeldStopSignals::~THeldStopSignals()
{
    for (int k = 0; k < 3; ++k) ::sigaction(StopSignals[k], &previous_[k], nullptr);
}

int THeldStopSignals::Caught() { return First; }

struct TRequeueOnWarning::TState {
    std::string JobId;
    sigset_t Warning;
    std::atomic<bool> Done{false};
    std::thread Waiter;
};

TRequeueOnWarning::TRequeueOnWarning(const char* jobId) : state_(new TState{jobId, {}, {}, {}})
{
    // Blocked here and taken by the waiter alone; the runners start with no
    // signal blocked.
    sigemptyset(&state_->Warning);
    sigaddset(&state_->Warning, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &state_->Warning, nullptr);
    // Started after the signal is blocked, so that the thread inherits the mask sigwait needs. It
    // holds a bare pointer to the state, which stays valid because the destructor joins it.
    state_->Waiter = std::thread([s = state_.get()] {
        int signal = 0;
        ::sigwait(&s->Warning, &signal);
        if (s->Done) return;
        std::fprintf(stderr, "trajectories-sweep: the time limit is near; requeueing Slurm job %s\n", s->JobId.c_str());
        try {
            if (RunChild({"scontrol", "requeue", s->JobId}) != 0)
                std::fprintf(stderr, "trajectories-sweep: scontrol could not requeue job %s\n", s->JobId.c_str());
        } catch (const ProcessError& e) {
            std::fprintf(stderr, "trajectories-sweep: %s\n", e.what());
        }
    });
}

TRequeueOnWarning::~TRequeueOnWarning()
{
    // Done must be set before the signal is sent: the waiter wakes the same way for a real
    // warning, and only this flag keeps it from requeueing.
    state_->Done = true;
    ::pthread_kill(state_->Waiter.native_handle(), SIGUSR1);
    state_->Waiter.join();
}
