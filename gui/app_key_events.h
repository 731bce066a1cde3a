// Keys where the display server offers no global key state (Wayland, the
// offscreen and VNC platforms): the program's own key events, watched by an
// event filter on the application.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "gui/key_source.h"
#include "gui/key_state.h"

class QEvent;

// Keys are recorded where the platform delivers them to a window, once per
// keystroke. Outside a run they go on to the focused control.
//
// A run processes events only when a body's pixel changes, and not at all
// in a pause; since this source learns of keys only through events, it
// takes in pending events itself: every KeyIntakeInterval of run time, and
// while the run waits in a pause. Meanwhile the run's three keys stay the
// run's, and every other user input (clicks, keystrokes) is held back until
// the run's next key test, so that the windows react no sooner than the
// run's own message processing lets them. Keys pressed while a popup menu or
// a modal window of the program is open are that window's, and clicks held
// back during a pause are dropped when it ends.
class TAppKeyEvents : public QObject, public TKeySource {
public:
    static constexpr std::chrono::milliseconds KeyIntakeInterval{5};

    TAppKeyEvents();
    ~TAppKeyEvents() override;
    bool KeyPressed(TKey key) override;
    void PassEnded() override;
    void WaitWhilePaused() override;
    void PauseEnded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeInEvents(bool waitForOne);
    void ReleaseHeldInput();

    TKeyState state_;
    bool holdingInput_ = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> heldInput_;
    std::uint32_t passesSinceClockRead_ = 0;
    std::chrono::steady_clock::time_point nextIntake_{};
    QTimer pauseWake_;
};
