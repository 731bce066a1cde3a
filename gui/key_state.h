// The state of the three keys a run tests, written by whatever watches the
// keyboard (maybe another thread) and tested by the run without any call to
// the display server.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "run/run.h"

class TKeyState {
public:
    // `serverTime`: when the display server saw the press (0: unknown).
    void Press(TKey key, std::uint32_t serverTime = 0)
    {
        if (ignoring_.load(std::memory_order_acquire) || TakenByClosedPopup(serverTime)) return;
        {
            // Under the lock, so that a waiter cannot miss the press between
            // its look at the flags and its wait.
            const std::lock_guard lock(pressMutex_);
            down_[Index(key)].store(true, std::memory_order_relaxed);
            pressedSince_[Index(key)].store(true, std::memory_order_release);
        }
        pressed_.notify_all();
    }
    void Release(TKey key) { down_[Index(key)].store(false, std::memory_order_release); }
    // While set, presses are not the run's: they close or work a popup menu
    // or a dialog of the program. On clearing, `lastOwnedKey` is the server
    // time of the last key the popup took: the press of that key may reach
    // this state only after the popup has closed (the popup and the watcher
    // of the keyboard hear of it on their own), and is not the run's either.
    void SetIgnoring(bool ignoring, std::uint32_t lastOwnedKey = 0)
    {
        if (!ignoring) ownedUntil_.store(lastOwnedKey, std::memory_order_relaxed);
        ignoring_.store(ignoring, std::memory_order_release);
    }

    // The key test: down now, or pressed since the previous test of the key;
    // the test clears the latter.
    bool Test(TKey key)
    {
        auto& since = pressedSince_[Index(key)];
        const bool pressed = since.load(std::memory_order_acquire) && since.exchange(false);
        return pressed || down_[Index(key)].load(std::memory_order_acquire);
    }

    // Blocks until the key would test as pressed, or until `timeout` has
    // passed; clears nothing.
    void WaitFor(TKey key, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(pressMutex_);
        pressed_.wait_for(lock, timeout, [&] {
            return pressedSince_[Index(key)].load(std::memory_order_acquire) ||
                   down_[Index(key)].load(std::memory_order_acquire);
        });
    }

private:
    static int Index(TKey key) { return static_cast<int>(key); }
    // Server time wraps around after 2^32 ms: compared as a signed difference.
    // The mark is forgotten at the first later press.
    bool TakenByClosedPopup(std::uint32_t serverTime)
    {
        const std::uint32_t until = ownedUntil_.load(std::memory_order_relaxed);
        if (until == 0 || serverTime == 0) return false;
        if (static_cast<std::int32_t>(serverTime - until) <= 0) return true;
        ownedUntil_.store(0, std::memory_order_relaxed);
        return false;
    }
    std::array<std::atomic<bool>, 3> down_{}, pressedSince_{};
    std::atomic<bool> ignoring_{false};
    std::atomic<std::uint32_t> ownedUntil_{0};
    std::mutex pressMutex_;
    std::condition_variable pressed_;
};
