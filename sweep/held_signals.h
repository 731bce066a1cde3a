// While a job's runner runs, the stop signals (SIGINT, SIGTERM, SIGHUP) do
// not end the process that started it: they reach the runner too (GNU
// parallel and Slurm signal every process of the job), which ends at the end
// of its pass and writes its checkpoint, and the starter then keeps the
// summary of a run that ended by itself meanwhile and starts no further job.
#pragma once

#include <csignal>
#include <memory>

class THeldStopSignals {
public:
    THeldStopSignals();
    ~THeldStopSignals();
    THeldStopSignals(const THeldStopSignals&) = delete;
    THeldStopSignals& operator=(const THeldStopSignals&) = delete;

    // The first stop signal that came since the first of these was made, or 0.
    static int Caught();

private:
    struct sigaction previous_[3];
};

// Asks Slurm to requeue the batch job `jobId` when SIGUSR1 comes (the
// warning that sbatch's --signal asks for before a time limit): its jobs
// then end with their checkpoints, and the task starts again from them.
class TRequeueOnWarning {
public:
    explicit TRequeueOnWarning(const char* jobId);
    ~TRequeueOnWarning();
    TRequeueOnWarning(const TRequeueOnWarning&) = delete;
    TRequeueOnWarning& operator=(const TRequeueOnWarning&) = delete;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
