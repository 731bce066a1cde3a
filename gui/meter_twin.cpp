#include "gui/meter_twin.h"

#include "numeric/x87.h"

TMeterTwin::TMeterTwin(TCompanion companion, const FieldTexts& texts, const std::string& separator, bool newtonian)
    : passesPerRunPass_(CompanionPassesPerRunPass(companion))
{
    thread_ = std::thread([this, companion, texts, separator, newtonian] {
        // A new thread's x87 unit is the system's default: the twin's own
        // reading of the texts must round as the window's run did.
        UseExtendedRounding();
        RunCompanion(companion, texts, separator, newtonian, *this);
        ended_ = true;
        ++moves_;
        moves_.notify_all();
    });
}

TMeterTwin::~TMeterTwin() { Stop(); }

void TMeterTwin::Stop()
{
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    runMoved_.notify_all();
    thread_.join();
}

// Every pass of the window's run: one store, and the lock only when the
// twin waits for this very pass.
void TMeterTwin::RunReached(std::int64_t pass)
{
    const std::int64_t own = pass * passesPerRunPass_;  // the twin's pass for it
    runPass_ = own;
    if (own < awaited_) return;
    {
        const std::lock_guard lock(mutex_);
    }
    runMoved_.notify_one();
}

bool TMeterTwin::AfterPass(std::int64_t pass, const std::vector<TRadialPeriod>& periods)
{
    if (!periods.empty()) {
        const std::lock_guard lock(mutex_);
        for (const TRadialPeriod& p : periods) advances_[{p.I, p.J, p.Measured.N}] = p.Measured;
    }
    twinPass_ = pass;
    ++moves_;
    moves_.notify_all();
    if (pass - Lead <= runPass_ || stop_) return stop_;
    // The run's store of its pass and this store of the awaited one are
    // both sequentially consistent: either the run sees this one and wakes
    // the twin, or the twin sees the run's pass and does not wait.
    std::unique_lock lock(mutex_);
    awaited_ = pass - Lead;
    runMoved_.wait(lock, [&] { return stop_ || pass - Lead <= runPass_; });
    awaited_ = NotWaiting;
    return stop_;
}

std::optional<TMeasuredAdvance> TMeterTwin::Advance(int i, int j, std::int64_t n) const
{
    const std::lock_guard lock(mutex_);
    const auto found = advances_.find({i, j, n});
    if (found == advances_.end()) return std::nullopt;
    return found->second;
}

std::int64_t TMeterTwin::WaitForPass(std::int64_t pass) const
{
    for (;;) {
        const std::uint64_t moved = moves_;
        const std::int64_t done = twinPass_;
        if (done >= pass || ended_) return done;
        moves_.wait(moved);
    }
}
