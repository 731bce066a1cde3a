// A companion of a window's run on a thread of its own, for the meter's own
// error: the same set-up at twice its step parameter, or its Newtonian twin
// (run/meter_companions.h). It keeps at most a lead of passes ahead of the
// run it shadows (the doubled step counts two of its passes for one of the
// run's), so that a paused or slow run holds it (waiting, without the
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
#include "run/meter_companions.h"

class TMeterTwin : private TCompanionListener {
public:
    static constexpr std::int64_t Lead = 200000;

    // Starts the companion of a run that has read these texts, with its
    // Newtonian switch.
    TMeterTwin(TCompanion companion, const FieldTexts& texts, const std::string& separator, bool newtonian);
    ~TMeterTwin() override;
    TMeterTwin(const TMeterTwin&) = delete;
    TMeterTwin& operator=(const TMeterTwin&) = delete;

    // The shadowed run has ended this pass: the twin may go on to Lead
    // passes beyond its own pass for it.
    void RunReached(std::int64_t pass);
    // Ends the twin at the end of its pass and waits for it; what it
    // measured stays.
    void Stop();

    // What the twin measured of pair (i, j) in its n-th radial period, once
    // it has got there.
    std::optional<TMeasuredAdvance> Advance(int i, int j, std::int64_t n) const;
    // Waits until the twin has ended this pass of its own, or has ended; the
    // passes it has ended then.
    std::int64_t WaitForPass(std::int64_t pass) const;
    // Whether the twin's thread has ended and been joined (by Stop): no
    // thread of the twin is left.
    bool Joined() const { return !thread_.joinable(); }

private:
    bool AfterPass(std::int64_t pass, const std::vector<TRadialPeriod>& periods) override;

    static constexpr std::int64_t NotWaiting = INT64_MAX;

    mutable std::mutex mutex_;
    std::condition_variable runMoved_;
    const std::int64_t passesPerRunPass_;
    TCompanionAdvances advances_;  // under the mutex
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
