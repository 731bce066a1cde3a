// The keyboard state that a run tests: Escape, Backspace and Space, as the
// state of the whole keyboard rather than as events of one window.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>

#include "run/run.h"

class QEvent;

// The key test: a key counts as pressed when it is down now or has been
// pressed since the previous test of that key; each test clears the latter.
class TKeySource {
public:
    virtual ~TKeySource() = default;
    virtual bool KeyPressed(TKey key) = 0;
    // Called by a paused run between two tests of Space: whatever the
    // source needs to learn of new key presses.
    virtual void WaitWhilePaused() {}
};

// Key state written by whatever watches the keyboard (maybe another thread)
// and tested by the run without any call to the display server.
class TKeyState {
public:
    void Press(TKey key)
    {
        down_[Index(key)].store(true, std::memory_order_relaxed);
        pressedSince_[Index(key)].store(true, std::memory_order_release);
    }
    void Release(TKey key) { down_[Index(key)].store(false, std::memory_order_release); }

    bool Test(TKey key)
    {
        auto& since = pressedSince_[Index(key)];
        const bool pressed = since.load(std::memory_order_acquire) && since.exchange(false);
        return pressed || down_[Index(key)].load(std::memory_order_acquire);
    }

private:
    static int Index(TKey key) { return static_cast<int>(key); }
    std::array<std::atomic<bool>, 3> down_{}, pressedSince_{};
};

// Where the display server offers no global key state (the offscreen and
// Wayland platforms): the program's own key events, watched by an event
// filter on the application. Keys are recorded where the platform delivers
// them to a window, once per keystroke, and still reach the focused control.
//
// A pause processes no window messages; since this source only learns of
// keys through them, it takes in pending events while the run waits in a
// pause, holding back every other user input (clicks, keystrokes) until the
// pause has ended, so that the windows still do not react during a pause.
class TAppKeyEvents : public QObject, public TKeySource {
public:
    TAppKeyEvents();
    ~TAppKeyEvents() override;
    bool KeyPressed(TKey key) override;
    void WaitWhilePaused() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReleaseHeldInput();

    TKeyState state_;
    bool holdingInput_ = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> heldInput_;
};

// The best key source for the running platform: on X11 the server's global
// raw key events, elsewhere the program's own key events.
std::unique_ptr<TKeySource> MakeKeySource();
