#include "gui/analysis_window.h"

#include <QEvent>

void TAnalysisWindow::PaintNow()
{
    if (!isVisible()) return;
    const auto start = meter_.Now();
    repaint();
    budget_.Spend(meter_.Now() - start);
    Painted();
}

void TAnalysisWindow::HandOver(const std::function<void()>& show)
{
    const auto start = meter_.Now();
    budget_.HandedOver(start);
    show();
    budget_.Spend(meter_.Now() - start);
}

// The window and its children paint within its update request; a paint
// event of the window alone comes inside one, or from PaintNow.
bool TAnalysisWindow::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::UpdateRequest && type != QEvent::LayoutRequest) return QWidget::event(event);
    const auto start = meter_.Now();
    const bool handled = QWidget::event(event);
    budget_.Spend(meter_.Now() - start);
    if (type == QEvent::UpdateRequest) Painted();
    return handled;
}
