#include "gui/app_key_events.h"

#include <optional>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "gui/drop_clicks.h"

namespace {

// Passes between two reads of the clock: a pass takes about a microsecond,
// one without bodies far less.
constexpr std::uint32_t PassesPerClockRead = 256;

std::optional<TKey> KeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape: return TKey::Escape;
    case Qt::Key_Backspace: return TKey::Backspace;
    case Qt::Key_Space: return TKey::Space;
    default: return std::nullopt;
    }
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
    }
}

}  // namespace

TAppKeyEvents::TAppKeyEvents()
{
    QCoreApplication::instance()->installEventFilter(this);
    pauseWake_.setSingleShot(true);
    pauseWake_.setInterval(PauseWakeInterval);
}

TAppKeyEvents::~TAppKeyEvents()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TAppKeyEvents::eventFilter(QObject* watched, QEvent* event)
{
    // The platform hands input to the window first; the window passes the
    // same event on to its focused control, which must not count twice.
    if (!watched->isWindowType() || !IsUserInput(event->type())) return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (const auto key = KeyOf(keyEvent->key())) {
            if (event->type() == QEvent::KeyPress) state_.Press(*key);
            else if (!keyEvent->isAutoRepeat()) state_.Release(*key);
            return holdingInput_;  // taken in for the run: the run's alone
        }
    }
    if (!holdingInput_) return false;
    heldInput_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
}

bool TAppKeyEvents::KeyPressed(TKey key)
{
    if (key != TKey::Space) ReleaseHeldInput();
    return state_.Test(key);
}

void TAppKeyEvents::PassEnded()
{
    if (++passesSinceClockRead_ < PassesPerClockRead) return;
    passesSinceClockRead_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextIntake_) return;
    nextIntake_ = now + KeyIntakeInterval;
    TakeInEvents(false);
}

void TAppKeyEvents::WaitWhilePaused()
{
    // The wake-up timer bounds the wait when no event comes.
    pauseWake_.start();
    TakeInEvents(true);
}

void TAppKeyEvents::TakeInEvents(bool waitForOne)
{
    // A run nested in an event taken in here (only a posted one can start
    // it) leaves the flag as it found it.
    const bool wasHolding = std::exchange(holdingInput_, true);
    QCoreApplication::processEvents(waitForOne ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    holdingInput_ = wasHolding;
}

void TAppKeyEvents::PauseEnded()
{
    std::erase_if(heldInput_, [](const auto& held) { return IsClick(held.second->type()); });
}

void TAppKeyEvents::ReleaseHeldInput()
{
    if (heldInput_.empty()) return;
    for (auto& [receiver, event] : heldInput_)
        if (receiver) QCoreApplication::postEvent(receiver, event.release());
    heldInput_.clear();
}
