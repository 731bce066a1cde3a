/*
 * Follows Escape, Backspace and Space through an event filter on the whole application, or through
 * the X11 monitor where that is built in and opens. During a pause the filter also holds back user
 * input, which is posted again to its receivers once a key other than Space is asked for.
 */
#include "gui/key_source.h"

#include <optional>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#ifdef TRAJECTORIES_X11_KEYS
#include "gui/x11_key_monitor.h"
#endif

namespace {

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
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The application object must exist by now; the destructor allows for its being gone already.
TAppKeyEvents::TAppKeyEvents() { QCoreApplication::instance()->installEventFilter(this); }

TAppKeyEvents::~TAppKeyEvents()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TAppKeyEvents::eventFilter(QObject* watched, QEvent* event)
{
    // The platform hands input to the window first; the window passes the
    // same event on to its focused control, which must not count twice.
    if (!watched->isWindowType() || !IsUserInput(event->type())) return false;
    // Keys are recorded before input is held back, so a Space that ends a pause is seen during it.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (const auto key = KeyOf(keyEvent->key())) {
            // A key held down sends repeated releases as well; ignoring those keeps it from
            // seeming to be let go.
            if (event->type() == QEvent::KeyPress)
                state_.Press(*key);
            else if (!keyEvent->isAutoRepeat())
                state_.Release(*key);
        }
    }
    if (!holdingInput_) return false;
    // A clone, because Qt's own event does not outlive its delivery.
    heldInput_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
}

bool TAppKeyEvents::KeyPressed(TKey key)
{
    // Asking for Space, as a pause does, must not let the held input go.
    if (key != TKey::Space) ReleaseHeldInput();
    return state_.Test(key);
}

void TAppKeyEvents::WaitWhilePaused()
{
    holdingInput_ = true;
    QCoreApplication::processEvents();
    holdingInput_ = false;
}

void TAppKeyEvents::ReleaseHeldInput()
{
    if (heldInput_.empty()) return;
    // postEvent takes ownership, hence release(). Events whose receiver is gone are destroyed by
    // the clear below; the others keep their order.
    for (auto& [receiver, event] : heldInput_)
        if (receiver) QCoreApplication::postEvent(receiver, event.release());
    heldInput_.clear();
}

std::unique_ptr<TKeySource> MakeKeySource()
{
#ifdef TRAJECTORIES_X11_KEYS
    // If the monitor cannot be opened, the application's own events serve instead.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (auto monitor = TX11KeyMonitor::Open()) return monitor;
#endif
    return std::make_unique<TAppKeyEvents>();
}
