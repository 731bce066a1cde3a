/*
 * Paints, from left to right, a scale bar, its length as text and four numbered colour swatches.
 * ShowZoom turns a zoom into the stored bar and asks for a repaint; the text, the pixel count and
 * the painting read that one bar, so they agree. Without a bar the swatches start at the left
 * edge.
 */
#include "gui/scale_legend.h"

#include <QPainter>

#include "display/plot.h"
#include "gui/canvas.h"
#include "text/number_format.h"

namespace {

constexpr int Swatch = 10;
constexpr int Gap = 6;

}  // namespace

TScaleLegend::TScaleLegend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScaleLegend"));
    setToolTip(tr("The bar: a length in x at the plot's scale. The squares: each body's trail colour."));
    ShowZoom({});
}

void TScaleLegend::ShowZoom(const TZoom& zoom)
{
    bar_ = ScaleBarFor(zoom, MaxBarPixels);
    update();
}

QString TScaleLegend::ScaleText() const
{
    if (!bar_) return {};
    return QString::fromStdString(ExtendedText(bar_->Length, 6)) + (bar_->Length == 1 ? tr(" unit") : tr(" units"));
}

int TScaleLegend::ScalePixels() const { return bar_ ? bar_->Pixels : 0; }

QSize TScaleLegend::sizeHint() const
{
    // A sample text and the full MaxBarPixels are reserved whatever the present bar is, so a
    // change of zoom leaves the hint as it was.
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("0.0005 units")) + Gap;
    const int legend = 4 * (Swatch + Gap + fontMetrics().horizontalAdvance(QStringLiteral("4")) + Gap);
    return QSize(MaxBarPixels + Gap + text + legend, fontMetrics().height());
}

void TScaleLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const int middle = height() / 2;
    int x = 0;
    if (bar_) {
        // The bar covers exactly its pixels, with ticks at both ends.
        p.drawLine(x, middle, x + bar_->Pixels - 1, middle);
        p.drawLine(x, middle - 3, x, middle + 3);
        // drawLine includes its end point: a bar of 100 pixels from x = 0 ends at 99.
        p.drawLine(x + bar_->Pixels - 1, middle - 3, x + bar_->Pixels - 1, middle + 3);
        x += bar_->Pixels + Gap;
        p.drawText(x, 0, width() - x, height(), Qt::AlignVCenter | Qt::AlignLeft, ScaleText());
        x += fontMetrics().horizontalAdvance(ScaleText()) + 2 * Gap;
    }
    for (int k = 1; k <= 4; ++k) {
        const QRect swatch(x, middle - Swatch / 2, Swatch, Swatch);
        p.fillRect(swatch, Qt::black);
        // Two pixels less on each side leave a 6-pixel square of colour inside the black 10-pixel
        // one.
        p.fillRect(swatch.adjusted(2, 2, -2, -2), ToQColor(*TrailColourOf(k)));
        x += Swatch + 2;
        const QString number = QString::number(k);
        p.drawText(x, 0, width() - x, height(), Qt::AlignVCenter | Qt::AlignLeft, number);
        x += fontMetrics().horizontalAdvance(number) + Gap;
    }
}
