/*
 * Counts the finished jobs from a thread of its own and writes a line when the count changes. The
 * destructor stops and joins that thread, then looks a last time.
 */
#include "sweep/progress_line.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "sweep/job.h"

struct TProgressLine::TState {
    std::vector<std::string> Jobs;
    // A value no count reaches, so the first look prints a line even at 0 finished.
    std::size_t Shown = static_cast<std::size_t>(-1);
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Done = false;
    std::thread Watcher;

    // A summary standing is a finished job; its check is gather's.
    void ShowIfGrown()
    {
        std::size_t finished = 0;
        struct stat st;
        for (const std::string& job : Jobs) finished += ::stat((job + "/" + JobSummaryFile).c_str(), &st) == 0;
        if (finished == Shown) return;
        Shown = finished;
        std::fprintf(stderr, "progress: %zu of %zu jobs finished\n", finished, Jobs.size());
    }
};

TProgressLine::TProgressLine(std::vector<std::string> jobFolders) : state_(new TState{std::move(jobFolders)})
{
    // The thread borrows the state by plain pointer, so it must be joined before state_ is freed.
    state_->Watcher = std::thread([s = state_.get()] {
        std::unique_lock lock(s->Mutex);
        while (!s->Done) {
            s->ShowIfGrown();
            // Waiting releases the mutex, which lets the destructor set Done and end the wait
            // early.
            s->Ended.wait_for(lock, std::chrono::seconds(1), [s] { return s->Done; });
        }
    });
}

TProgressLine::~TProgressLine()
{
    {
        const std::lock_guard lock(state_->Mutex);
        state_->Done = true;
    }
    state_->Ended.notify_all();
    state_->Watcher.join();
    state_->ShowIfGrown();
}
