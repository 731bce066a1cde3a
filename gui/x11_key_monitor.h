// Global key state on X11: the XInput2 raw key events of the whole server,
// received on a connection of the monitor's own by a thread of its own.
#pragma once

#include <memory>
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
    void WaitWhilePaused() override { state_.WaitFor(TKey::Space, PauseWakeInterval); }
    void SetOwnedByPopup(bool owned, unsigned long lastOwnedKey) override
    {
        state_.SetIgnoring(owned, static_cast<std::uint32_t>(lastOwnedKey));
    }

private:
    struct TConnection;
    explicit TX11KeyMonitor(std::unique_ptr<TConnection> connection);
    void Watch();

    std::unique_ptr<TConnection> connection_;
    TKeyState state_;
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::thread thread_;
};
