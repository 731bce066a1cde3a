// An analysis window's share of a run's time, as a bucket: it fills at
// 1/share of the time that passes, up to a small store, and whatever the
// window spends painting or being handed what it shows empties it. The
// window's next hand-over is due once a frame of the screen has passed since
// the last and the bucket is not empty. Over a run the window takes at most
// its share and the store; a paint that costs more than usual is paid from
// the store instead of holding the window still while the share makes up
// for it, as long as the window has kept within its share before.
#pragma once

#include <algorithm>
#include <chrono>

class TPaintBudget {
public:
    using TDuration = std::chrono::steady_clock::duration;
    using TTimePoint = std::chrono::steady_clock::time_point;

    // What the bucket holds at most, and at the start of a run.
    static constexpr TDuration Store = std::chrono::milliseconds(100);

    void Begin(TTimePoint now)
    {
        credit_ = Store;
        filledAt_ = now;
        handedOverAt_ = TTimePoint::min();
    }
    // The window's painting since the last look, then the time since.
    void Spend(TDuration spent) { credit_ -= spent; }
    bool Due(TTimePoint now, TDuration frame, int share)
    {
        if (now > filledAt_) credit_ = std::min(Store, credit_ + ((now - filledAt_) / share));
        filledAt_ = std::max(filledAt_, now);
        return credit_ > TDuration::zero() && (handedOverAt_ == TTimePoint::min() || now >= handedOverAt_ + frame);
    }
    void HandedOver(TTimePoint at) { handedOverAt_ = at; }

private:
    TDuration credit_ = Store;
    TTimePoint filledAt_{}, handedOverAt_ = TTimePoint::min();
};
