// The trajectory window's drawing surface: a widget as large as the
// window's client area, beneath its controls, that shows the canvas on which
// runs draw the plot and the read-out. Drawing goes into the canvas; the
// widget blits what changed, at most every RepaintInterval while a run goes
// on, so that a run spends its time on passes rather than on repainting.
#pragma once

#include <chrono>
#include <vector>

#include <QRect>
#include <QWidget>

#include "display/plot.h"
#include "display/readout.h"
#include "gui/canvas.h"

class TPlotWidget : public QWidget {
    Q_OBJECT
public:
    TPlotWidget(const QFont& textFont, QSize size, QWidget* parent);

    const TTrajectoryCanvas& Canvas() const { return canvas_; }

    // Drawing by a run, onto the canvas.
    void PaintPlotArea(const TPixelRect& black);
    void PlotPixel(const TTrailPixel& pixel) { unpainted_ |= canvas_.SetPixel(pixel.X, pixel.Y, pixel.Colour); }
    // A faded trail pixel goes back to black, unless another body has
    // drawn over it since.
    void FadePixel(const TTrailPixel& pixel);
    void DrawReadoutLines(const std::vector<TReadoutLine>& lines) { unpainted_ |= canvas_.DrawTexts(lines); }

    // What the canvas gained since the last repaint request is asked to be
    // repainted at most once per RepaintInterval while a run goes on, at
    // the latest when a run's message processing follows the interval's
    // end; at once when a run ends (RequestRepaint); synchronously, without
    // processing any message, when a run pauses (RepaintNow).
    static constexpr std::chrono::milliseconds RepaintInterval{10};
    void RequestRepaintDue();
    void RequestRepaint();
    void RepaintNow();

    // A busy cursor while a run computes; the usual one otherwise.
    void ShowBusy(bool busy);

    // What the read-out's lines mean, shown over them.
    static const char* const ReadoutToolTip;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TTrajectoryCanvas canvas_;
    QRect unpainted_;
    std::chrono::steady_clock::time_point nextRepaint_{};
};
