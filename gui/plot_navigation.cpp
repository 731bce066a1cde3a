/*
 * Turns wheel and left-button events of the plot widget into a new zoom for the menus. It acts
 * between runs: while RunDepth is above zero the events pass through and a drag under way is
 * forgotten. A drag spans two events: the press records where it starts, and the release applies
 * the whole distance at once.
 */
#include "gui/plot_navigation.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "display/plot.h"
#include "gui/keep_menus.h"
#include "gui/plot_widget.h"
#include "gui/unit2.h"

namespace {

constexpr int WheelNotch = 120;

}  // namespace

TPlotNavigation::TPlotNavigation(Tf_Form2& form, TKeepMenus& menus) : QObject(&menus), form_(form), menus_(menus)
{
    // As a child of the menus the filter is deleted with them, and Qt then drops it from the plot
    // by itself.
    form.Plot().installEventFilter(this);
}

bool TPlotNavigation::InPlotArea(const QPoint& at) const
{
    const TPixelRect area = PlotAreaRect(PlotFrameFor(form_.width(), form_.height()));
    return at.x() >= area.Left && at.x() < area.Right && at.y() >= area.Top && at.y() < area.Bottom;
}

bool TPlotNavigation::eventFilter(QObject*, QEvent* event)
{
    // Only the wheel and the left button steer the view. Other events also
    // come while the form is being destroyed, when it must not be asked.
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    if (form_.RunDepth() > 0) {
        dragging_ = false;
        return false;
    }
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!InPlotArea(wheel->position().toPoint())) return false;
        // Fine wheels and touchpads send parts of a notch: deltas of 50, 50 and 50 add up to 150,
        // which zooms in once and leaves 30 for the next event.
        wheel_ += wheel->angleDelta().y();
        for (; wheel_ >= WheelNotch; wheel_ -= WheelNotch) menus_.SetZoom(ZoomedIn(menus_.View().Zoom));
        for (; wheel_ <= -WheelNotch; wheel_ += WheelNotch) menus_.SetZoom(ZoomedOut(menus_.View().Zoom));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || !InPlotArea(press->position().toPoint())) return false;
        dragging_ = true;
        dragFrom_ = press->position().toPoint();
        form_.Plot().setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* release = static_cast<QMouseEvent*>(event);
        // There is no area test here, since a drag that began inside the plot may end outside it.
        if (!dragging_ || release->button() != Qt::LeftButton) return false;
        dragging_ = false;
        form_.Plot().unsetCursor();
        const QPoint moved = release->position().toPoint() - dragFrom_;
        // A drag from (100, 80) to (130, 60) pans by (30, -20); a plain click has moved nothing
        // and leaves the zoom unset.
        if (!moved.isNull()) menus_.SetZoom(Panned(menus_.View().Zoom, moved.x(), moved.y()));
        return true;
    }
    default: return false;
    }
}
