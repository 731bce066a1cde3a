/*
 * Watches events of the whole application to learn when a popup or modal window opens or closes. A
 * show or hide of a window prompts a fresh look at the top-level widgets, and changed_ is called
 * if the result differs from the stored state. Events are passed on, not consumed.
 */
#include "gui/popup_watcher.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool IsPopup(const QWidget* w) { return w->windowType() == Qt::Popup; }

}  // namespace

TPopupWatcher::TPopupWatcher(TChanged changed) : changed_(std::move(changed))
{
    QCoreApplication::instance()->installEventFilter(this);
}

TPopupWatcher::~TPopupWatcher()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

// The window being shown or hidden may not yet have its new visibility.
bool TPopupWatcher::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && popupOrModal_) lastOwnedKey_ = static_cast<QKeyEvent*>(event)->timestamp();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow()) return false;
    bool popupOrModal = false, modal = false;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const bool shown = w == window ? type == QEvent::Show : w->isVisible();
        if (!shown) continue;
        modal = modal || w->isModal();
        popupOrModal = popupOrModal || w->isModal() || IsPopup(w);
    }
    if (popupOrModal != popupOrModal_ || modal != modal_) {
        // Stored before the call, so that a window shown or hidden from within it is compared with
        // the new state.
        popupOrModal_ = popupOrModal;
        modal_ = modal;
        // While anything is still open the key is withheld as 0; the last closing reports it.
        changed_(popupOrModal, modal, popupOrModal ? 0 : lastOwnedKey_);
        if (!popupOrModal) lastOwnedKey_ = 0;
    }
    return false;
}
