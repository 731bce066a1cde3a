// The keyboard that a run tests: Escape, Backspace and Space, as the state
// of the whole keyboard rather than as events of one window.
#pragma once

#include <chrono>

#include "run/run.h"

// The key test: a key counts as pressed when it is down now or has been
// pressed since the previous test of that key; each test clears the latter.
class TKeySource {
public:
    virtual ~TKeySource() = default;
    virtual bool KeyPressed(TKey key) = 0;

    // At the end of every pass of a run: a source that learns of keys only
    // through the program's own events takes them in here, at a bounded
    // rate, since a run that moves no pixel processes none.
    virtual void PassEnded() {}

    // Called by a paused run between two tests of Space. A source of real
    // keys waits here, without using the processor, until Space may have
    // been pressed, and at most PauseWakeInterval; a scripted one returns at
    // once.
    virtual void WaitWhilePaused() {}

    // Told while a popup menu or a modal window of the program is open: the
    // keys pressed meanwhile close or work it and are not the run's. When it
    // closes, `lastOwnedKey` is the server time of the last key it took, so
    // that a source that hears of that key only later still leaves it alone
    // (0: none). A source that sees the program's own key events can tell by
    // itself.
    virtual void SetOwnedByPopup(bool /*owned*/, unsigned long /*lastOwnedKey*/) {}

    // When a pause ends: clicks the source held back during it are dropped, so
    // that no click made in the pause acts after it.
    virtual void PauseEnded() {}
    static constexpr std::chrono::milliseconds PauseWakeInterval{30};
};
