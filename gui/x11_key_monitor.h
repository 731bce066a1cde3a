// Global key state on X11: the XInput2 raw key events of the whole server,
// received on a connection of the monitor's own by a thread of its own.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "gui/key_source.h"
#include "gui/key_state.h"

class TX11KeyMonitor : public TKeySource {
public:
    // Null when the display cannot be opened or lacks XInput 2.
    static std::unique_ptr<TX11KeyMonitor> Open(const char* displayName = nullptr);
    ~TX11KeyMonitor() override;

    // Reads only the state the thread keeps: no request to the server.
    bool KeyPressed(TKey key) override { return state_.Test(key); }
    // Sleeps until the thread sees Space pressed.
    void WaitWhilePaused() override
    {
        state_.WaitFor(TKey::Space, PauseWakeInterval);
        TellIfLost();
    }
    // A run that is paused or moves no pixel handles no events of the
    // window, and so would never hear that the server has gone: the
    // monitor's own connection tells it, at the end of every pass and
    // every wake of a pause.
    void PassEnded() override { TellIfLost(); }
    // Called on the thread that runs, with the display's name, once the
    // server has gone; without one the monitor only stops watching.
    void SetLostHandler(std::function<void(const std::string& display)> handler) { lost_ = std::move(handler); }
    void SetOwnedByPopup(bool owned, unsigned long lastOwnedKey) override
    {
        state_.SetIgnoring(owned, static_cast<std::uint32_t>(lastOwnedKey));
    }

private:
    struct TConnection;
    explicit TX11KeyMonitor(std::unique_ptr<TConnection> connection);
    void Watch();
    void TellIfLost()
    {
        if (gone_.load(std::memory_order_relaxed)) [[unlikely]]
            if (lost_) lost_(displayName_);
    }

    std::unique_ptr<TConnection> connection_;
    std::string displayName_;
    std::function<void(const std::string&)> lost_;
    std::atomic<bool> gone_{false};  // the server closed the connection
    TKeyState state_;
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::thread thread_;
};
