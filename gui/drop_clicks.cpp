/*
 * Runs one pass of the event loop with a filter on the application object that swallows what
 * IsClick accepts, before any receiver sees it. The filter is removed again before it goes out of
 * scope.
 */
#include "gui/drop_clicks.h"

#include <QCoreApplication>

bool IsClick(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return true;
    default: return false;
    }
}

namespace {

class TClickDropper : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return IsClick(event->type()); }
};

}  // namespace

void DropPendingClicks()
{
    TClickDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&dropper);
}
