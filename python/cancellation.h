// A stop asked of every run that a thread advances, from another thread:
// run_many's workers follow one, so that Ctrl+C in the thread that waits
// for them ends their runs at the end of a pass, as Ctrl+C ends a run in
// the main thread (where the interpreter hears of the signal itself).
#pragma once

#include <atomic>
#include <memory>

class TCancellation {
public:
    void Ask() { asked_.store(true, std::memory_order_relaxed); }
    bool Asked() const { return asked_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> asked_{false};
};

// The cancellation that this thread's runs follow from now on; none with
// nullptr.
void FollowCancellation(std::shared_ptr<TCancellation> cancellation);
// Whether the cancellation this thread follows has been asked.
bool CancellationAsked();
