#include "app/canvas.h"

#include <algorithm>

#include <QPainter>

QColor ToQColor(TColour colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TTrajectoryCanvas::TTrajectoryCanvas(QSize size, const QFont& textFont)
    : image_(size, QImage::Format_RGB32), font_(textFont), metrics_(textFont)
{
    image_.fill(Qt::white);
}

void TTrajectoryCanvas::EnsureSize(QSize size)
{
    const QSize grown = size.expandedTo(image_.size());
    if (grown == image_.size()) return;
    QImage bigger(grown, QImage::Format_RGB32);
    bigger.fill(Qt::white);
    QPainter p(&bigger);
    p.drawImage(0, 0, image_);
    p.end();
    image_ = std::move(bigger);
}

QRect TTrajectoryCanvas::FillBlack(const TPixelRect& rect)
{
    const QRect r = QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)) & image_.rect();
    if (r.isEmpty()) return {};
    QPainter p(&image_);
    p.fillRect(r, Qt::black);
    Forget(r);
    return r;
}

QRect TTrajectoryCanvas::SetPixel(std::int32_t x, std::int32_t y, TColour colour)
{
    if (!image_.valid(x, y)) return {};  // outside the drawing surface: no mark
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToQColor(colour).rgb();
    const QRect r(x, y, 1, 1);
    Forget(r);
    return r;
}

QRect TTrajectoryCanvas::TextCells(std::int32_t x, std::int32_t y, const std::string& text) const
{
    return QRect(x, y, metrics_.horizontalAdvance(QString::fromStdString(text)), metrics_.height());
}

QRect TTrajectoryCanvas::DrawTexts(const std::vector<TReadoutLine>& lines)
{
    QRect changed;
    QPainter p;
    for (const TReadoutLine& line : lines) {
        const auto same = std::find_if(shown_.begin(), shown_.end(), [&](const TShownText& s) {
            return s.Cells.topLeft() == QPoint(line.X, line.Y) && s.Colour == line.Colour && s.Text == line.Text;
        });
        if (same != shown_.end()) continue;

        const QString text = QString::fromStdString(line.Text);
        const QRect cells(line.X, line.Y, metrics_.horizontalAdvance(text), metrics_.height());
        if (!p.isActive()) {
            p.begin(&image_);
            p.setFont(font_);
        }
        p.setClipRect(cells);
        p.fillRect(cells, Qt::white);
        p.setPen(ToQColor(line.Colour));
        p.drawText(line.X, line.Y + metrics_.ascent(), text);
        Forget(cells);
        shown_.push_back({cells, line.Text, line.Colour});
        shownBounds_ |= cells;
        changed |= cells;
    }
    return changed & image_.rect();
}

void TTrajectoryCanvas::Forget(const QRect& changed)
{
    if (!changed.intersects(shownBounds_)) return;
    std::erase_if(shown_, [&](const TShownText& s) { return s.Cells.intersects(changed); });
    shownBounds_ = QRect();
    for (const TShownText& s : shown_) shownBounds_ |= s.Cells;
}
