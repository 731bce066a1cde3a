// The Newtonian twin of a window's run, on a thread of its own: the same
// set-up with rs = +0, whose measured advance in a period is the meter's own
// error in that period. It keeps at most a lead of passes ahead of the run
// it shadows, so that a paused or slow run holds it (waiting, without the
// processor), and it stops when told or when it goes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "inputs/fields.h"
#include "run/newtonian_twin.h"

class TMeterTwin : private TTwinListener {
public:
    static constexpr std::int64_t Lead = 200000;

    // Starts the twin of a run that has read these texts.
    TMeterTwin(const FieldTexts& texts, const std::string& separator);
    ~TMeterTwin() override;
    TMeterTwin(const TMeterTwin&) = delete;
    TMeterTwin& operator=(const TMeterTwin&) = delete;

    // The shadowed run has ended this pass: the twin may go on to Lead
    // passes beyond it.
    void RunReached(std::int64_t pass);
    // Ends the twin at the end of its pass and waits for it; what it
    // measured stays.
    void Stop();

    // The twin's advance (radians) of pair (i, j) in its n-th radial period,
    // once it has got there.
    std::optional<Extended> Advance(int i, int j, std::int64_t n) const;
    // Waits until the twin has ended this pass, or has ended; the passes it
    // has ended then.
    std::int64_t WaitForPass(std::int64_t pass) const;
    // Whether the twin's thread has ended and been joined (by Stop): no
    // thread of the twin is left.
    bool Joined() const { return !thread_.joinable(); }

private:
    bool AfterPass(std::int64_t pass, const std::vector<TRadialPeriod>& periods) override;

    static constexpr std::int64_t NotWaiting = INT64_MAX;

    mutable std::mutex mutex_;
    std::condition_variable runMoved_;
    TTwinAdvances advances_;  // under the mutex
    std::atomic<std::int64_t> runPass_{0};
    // The run's pass the twin waits for; NotWaiting while it goes.
    std::atomic<std::int64_t> awaited_{NotWaiting};
    std::atomic<bool> stop_{false};
    // The passes the twin has ended, whether its run has ended, and a count
    // that moves with either, which WaitForPass waits on.
    std::atomic<std::int64_t> twinPass_{0};
    std::atomic<bool> ended_{false};
    std::atomic<std::uint64_t> moves_{0};
    std::thread thread_;
};
