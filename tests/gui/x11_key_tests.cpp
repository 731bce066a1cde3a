// The X11 key monitor against a real X server (run under xvfb_run.sh): keys
// made with the XTEST extension, as a keyboard would make them.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "gui/x11_key_monitor.h"
#include "run/scripted_front_end.h"

// After the program's headers: Xlib defines macros such as None.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// A client of its own that presses keys, and may hold the keyboard grabbed.
class TKeyboard {
public:
    TKeyboard() : display_(XOpenDisplay(nullptr)) {}
    ~TKeyboard()
    {
        if (display_) XCloseDisplay(display_);
    }
    bool Open() const { return display_ != nullptr; }

    void Tap(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }

    bool Grab()
    {
        const int status =
            XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XSync(display_, False);
        return status == GrabSuccess;
    }

private:
    Display* display_;
};

// Whether Space reaches the monitor: it waits as a paused run does, a
// bounded number of times.
bool SpaceArrives(TX11KeyMonitor& monitor)
{
    for (int i = 0; i < 200; ++i) {
        if (monitor.KeyPressed(TKey::Space)) return true;
        monitor.WaitWhilePaused();
    }
    return false;
}

double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

class X11KeyMonitor : public testing::Test {
protected:
    void SetUp() override
    {
        monitor_ = TX11KeyMonitor::Open();
        ASSERT_TRUE(monitor_) << "no X server with XInput 2 at DISPLAY";
        ASSERT_TRUE(keyboard_.Open());
    }
    std::unique_ptr<TX11KeyMonitor> monitor_;
    TKeyboard keyboard_;
};

TEST_F(X11KeyMonitor, KeysArriveWhileAnotherClientGrabsTheKeyboard)
{
    TKeyboard grabber;
    ASSERT_TRUE(grabber.Open());
    ASSERT_TRUE(grabber.Grab());
    keyboard_.Tap(XK_Escape);
    keyboard_.Tap(XK_BackSpace);
    keyboard_.Tap(XK_space);
    ASSERT_TRUE(SpaceArrives(*monitor_));
    // The server sends events in order: the earlier keys have arrived too.
    EXPECT_TRUE(monitor_->KeyPressed(TKey::Escape));
    EXPECT_TRUE(monitor_->KeyPressed(TKey::Backspace));
    EXPECT_FALSE(monitor_->KeyPressed(TKey::Escape));  // each press counts once
}

// A run paused by a script and resumed by a real Space after some waits.
class TPausedRun : public TScriptedFrontEnd {
public:
    static constexpr int WaitsBeforeSpace = 15;

    TPausedRun(TX11KeyMonitor& monitor, TKeyboard& keyboard)
        : TScriptedFrontEnd(2, 1), monitor_(monitor), keyboard_(keyboard)
    {}
    double CpuSeconds = 0, WallSeconds = 0;
    int Waits = 0;

    bool KeyPressed(TKey key) override
    {
        return key == TKey::Space ? monitor_.KeyPressed(key) : TScriptedFrontEnd::KeyPressed(key);
    }
    void PauseBegan(const TPassReport& report) override
    {
        TScriptedFrontEnd::PauseBegan(report);
        CpuSeconds = -Seconds(CLOCK_PROCESS_CPUTIME_ID);
        WallSeconds = -Seconds(CLOCK_MONOTONIC);
    }
    void WaitWhilePaused() override
    {
        if (++Waits == WaitsBeforeSpace) keyboard_.Tap(XK_space);
        monitor_.WaitWhilePaused();
    }
    void PauseEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PauseEnded(report);
        CpuSeconds += Seconds(CLOCK_PROCESS_CPUTIME_ID);
        WallSeconds += Seconds(CLOCK_MONOTONIC);
    }

private:
    TX11KeyMonitor& monitor_;
    TKeyboard& keyboard_;
};

// A paused run sleeps until Space: a busy machine can only lower its share
// of the processor, so the bound holds under load.
TEST_F(X11KeyMonitor, APausedRunCostsNoProcessorTime)
{
    TPausedRun run(*monitor_, keyboard_);
    RunTrajectories(run);
    EXPECT_EQ(run.PassesEnded(), 2);
    EXPECT_EQ(run.Pauses, 1);
    EXPECT_GE(run.Waits, TPausedRun::WaitsBeforeSpace);
    EXPECT_LT(run.CpuSeconds, 0.1 * run.WallSeconds)
        << run.CpuSeconds << " s of processor time in a pause of " << run.WallSeconds << " s";
}

}  // namespace
