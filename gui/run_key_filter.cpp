#include "gui/run_key_filter.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

bool IsRunKey(int qtKey) { return qtKey == Qt::Key_Escape || qtKey == Qt::Key_Backspace || qtKey == Qt::Key_Space; }

}  // namespace

TRunKeyFilter::TRunKeyFilter() { QCoreApplication::instance()->installEventFilter(this); }

TRunKeyFilter::~TRunKeyFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TRunKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    // Only controls act on keys: the window that receives a key first from
    // the platform passes it on to its focused control, and a key source
    // may watch it there. An error box of a nested run stops every run
    // until it is closed, and keeps its keys, as a popup menu does.
    if (!watched->isWidgetType() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    return IsRunKey(static_cast<QKeyEvent*>(event)->key());
}
