/*
 * Collects what a run draws and passes it to the screen in batches. Drawing calls change the
 * canvas and add the touched rectangle to unpainted_; the repaint methods hand that rectangle to
 * Qt and empty it, differing in when the painting happens. paintEvent copies pixels from the
 * canvas, so it can restore an exposed part without the run drawing it again.
 */
#include "gui/plot_widget.h"

#include <cmath>

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>

const char* const TPlotWidget::ReadoutToolTip =
    "a, e, i: semi-major axis, eccentricity and inclination\n"
    "(degrees) of a pair's two-body orbit; a1-2 is that\n"
    "of bodies 1 and 2.\n"
    "t: the simulated time divided by 6.2831852.\n"
    "Red: the pair's elements hold steady: its drift, the\n"
    "change of a and e since its previous update (after\n"
    "Backspace, since the pause), is below its threshold,\n"
    "1E-6 (1E-5 for pair 1-2 of three bodies).";

TPlotWidget::TPlotWidget(const QFont& textFont, QSize size, QWidget* parent)
    : QWidget(parent), canvas_(size, textFont, devicePixelRatioF())
{
    setObjectName(QStringLiteral("Plot"));
    resize(size);
    // Every pixel comes from the canvas, and what the widget showed before
    // a resize stays where it is: only newly uncovered parts need painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setFocusPolicy(Qt::NoFocus);
}

void TPlotWidget::FadePixel(const TTrailPixel& pixel)
{
    // Where two trails cross and the later body has painted this pixel in another colour, the
    // comparison fails and the newer pixel stays.
    if (canvas_.Pixel(pixel.X, pixel.Y) == ToQColor(pixel.Colour).rgb())
        unpainted_ |= canvas_.SetPixel(pixel.X, pixel.Y, ColourBlack);
}

void TPlotWidget::PaintPlotArea(const TPixelRect& black)
{
    unpainted_ |= canvas_.FillBlack(black);
    RequestRepaint();
}

void TPlotWidget::RequestRepaintDue()
{
    if (unpainted_.isEmpty()) return;
    const auto now = std::chrono::steady_clock::now();
    // With an interval of 10 ms, a call at 0 ms requests a repaint, one at 4 ms returns and keeps
    // its rectangle, and one at 12 ms requests all that was drawn since the first.
    if (now < nextRepaint_) return;
    nextRepaint_ = now + RepaintInterval;
    RequestRepaint();
}

void TPlotWidget::RequestRepaint()
{
    if (unpainted_.isEmpty()) return;
    // update queues a paint event and Qt merges it with those pending, so the rectangle can be
    // emptied before anything is painted.
    update(unpainted_);
    unpainted_ = QRect();
}

void TPlotWidget::RepaintNow()
{
    if (unpainted_.isEmpty()) return;
    repaint(unpainted_);
    unpainted_ = QRect();
}

void TPlotWidget::ShowBusy(bool busy)
{
    if (busy) setCursor(Qt::BusyCursor);
    else unsetCursor();
}

bool TPlotWidget::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    for (const TTrajectoryCanvas::TShownText& text : canvas_.ShownTexts())
        if (text.Cells.contains(help->pos())) {
            // Given the rectangle, Qt hides the tip once the pointer leaves this text's cells.
            QToolTip::showText(help->globalPos(), QString::fromUtf8(ReadoutToolTip), this, text.Cells);
            return true;
        }
    QToolTip::hideText();
    event->ignore();
    return true;
}

// Device pixel for device pixel, whatever the screen's density.
void TPlotWidget::paintEvent(QPaintEvent* event)
{
    // The ratio changes when the window moves to another screen.
    canvas_.Resize(size(), devicePixelRatioF());
    const qreal dpr = canvas_.DevicePixelRatio();
    QPainter p(this);
    // Cancels the painter's own scaling, so that the coordinates below are device pixels.
    p.scale(1 / dpr, 1 / dpr);
    for (const QRect& r : event->region()) {
        // Rounds outwards, so that no partly covered pixel is missed: at a ratio of 1.25, left 3
        // and width 5 give columns floor(3.75) = 3 to ceil(10) - 1 = 9. The 1 is subtracted
        // because QRect counts its second corner as inside.
        const QRect device = QRect(QPoint(int(std::floor(r.left() * dpr)), int(std::floor(r.top() * dpr))),
                                   QPoint(int(std::ceil((r.left() + r.width()) * dpr)) - 1,
                                          int(std::ceil((r.top() + r.height()) * dpr)) - 1)) &
                             canvas_.Image().rect();
        p.drawImage(device.topLeft(), canvas_.Image(), device);
    }
}

void TPlotWidget::resizeEvent(QResizeEvent* event)
{
    canvas_.Resize(event->size(), devicePixelRatioF());
    QWidget::resizeEvent(event);
}
