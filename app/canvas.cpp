/*
 * Holds a picture that can grow but not shrink, and paints black areas, single pixels and texts
 * into it, returning the rectangle that changed. Texts are put together from character cells kept
 * by character and colour. A list of the texts still intact lets DrawTexts skip a line already on
 * show, so whatever paints over the picture has to call Forget, or a damaged text would not be
 * redrawn.
 */
#include "app/canvas.h"

#include <algorithm>
#include <cstring>

#include <QPainter>

namespace {

// Texts are drawn in whole pixels of their colour, as on the classic desktop.
QFont Crisp(QFont font)
{
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

QColor ToQColor(TColour colour)
{
    // Red sits in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TTrajectoryCanvas::TTrajectoryCanvas(QSize size, const QFont& textFont)
    : image_(size, QImage::Format_RGB32), font_(Crisp(textFont)), metrics_(font_)
{
    image_.fill(Qt::white);
}

void TTrajectoryCanvas::EnsureSize(QSize size)
{
    // Takes the larger value in each direction, so nothing drawn is cut off: 800 x 600 asked to
    // hold 700 x 900 becomes 800 x 900.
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
    // Right and Bottom lie just outside the area, while a QRect made from two points includes
    // both, hence the - 1.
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
    // Format_RGB32 keeps one QRgb per pixel, so the row can be written directly; the bounds test
    // above has to come first.
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToQColor(colour).rgb();
    const QRect r(x, y, 1, 1);
    Forget(r);
    return r;
}

namespace {

// The characters of a UTF-8 text.
std::u32string Characters(const std::string& text) { return QString::fromStdString(text).toStdU32String(); }

}  // namespace

int TTrajectoryCanvas::Advance(char32_t c)
{
    const auto known = advances_.find(c);
    if (known != advances_.end()) return known->second;
    const int advance = metrics_.horizontalAdvance(QString::fromUcs4(&c, 1));
    advances_.emplace(c, advance);
    return advance;
}

const QImage& TTrajectoryCanvas::Glyph(char32_t c, TColour colour)
{
    const TGlyphKey key{c, colour};
    const auto known = glyphs_.find(key);
    if (known != glyphs_.end()) return known->second;
    QImage cell(Advance(c), metrics_.height(), QImage::Format_RGB32);
    // A character with no advance gives a null image, which cannot be painted on. It is kept all
    // the same, and Blit passes over it.
    if (!cell.isNull()) {
        cell.fill(Qt::white);
        QPainter p(&cell);
        p.setFont(font_);
        p.setPen(ToQColor(colour));
        p.drawText(0, metrics_.ascent(), QString::fromUcs4(&c, 1));
    }
    return glyphs_.emplace(key, std::move(cell)).first->second;
}

void TTrajectoryCanvas::Blit(const QImage& cell, int x, int y)
{
    const QRect target = QRect(x, y, cell.width(), cell.height()) & image_.rect();
    if (cell.isNull() || target.isEmpty()) return;
    const int bytes = target.width() * int(sizeof(QRgb));
    for (int row = target.top(); row <= target.bottom(); ++row) {
        // Skips the part of the cell cut off at the left: with x = -3 the target starts at column
        // 0 and the copy at the cell's column 3.
        const auto* from = reinterpret_cast<const QRgb*>(cell.constScanLine(row - y)) + (target.left() - x);
        std::memcpy(reinterpret_cast<QRgb*>(image_.scanLine(row)) + target.left(), from, bytes);
    }
}

QRect TTrajectoryCanvas::TextCells(std::int32_t x, std::int32_t y, const std::string& text)
{
    int width = 0;
    for (const char32_t c : Characters(text)) width += Advance(c);
    // Sums the same advances as DrawTexts, so the text can be measured without being drawn.
    return QRect(x, y, width, metrics_.height());
}

// Character by character from cells rendered once: the same pixels as
// drawing the whole text without kerning, at a fraction of the cost.
QRect TTrajectoryCanvas::DrawTexts(const std::vector<TReadoutLine>& lines)
{
    QRect changed;
    for (const TReadoutLine& line : lines) {
        // Place, colour and text must all agree; then the pixels are already there.
        const auto same = std::find_if(shown_.begin(), shown_.end(), [&](const TShownText& s) {
            return s.Cells.topLeft() == QPoint(line.X, line.Y) && s.Colour == line.Colour && s.Text == line.Text;
        });
        if (same != shown_.end()) continue;

        int x = line.X;
        for (const char32_t c : Characters(line.Text)) {
            const QImage& cell = Glyph(c, line.Colour);
            Blit(cell, x, line.Y);
            x += Advance(c);
        }
        const QRect cells(line.X, line.Y, x - line.X, metrics_.height());
        // Forget comes before the new entry is added, since it would otherwise remove that entry
        // along with the older texts under it.
        Forget(cells);
        shown_.push_back({cells, line.Text, line.Colour});
        shownBounds_ |= cells;
        changed |= cells;
    }
    return changed & image_.rect();
}

void TTrajectoryCanvas::Forget(const QRect& changed)
{
    // The common bounds spare a search of the list for changes away from all texts, such as most
    // single pixels of a trajectory.
    if (!changed.intersects(shownBounds_)) return;
    std::erase_if(shown_, [&](const TShownText& s) { return s.Cells.intersects(changed); });
    // Built anew from the texts that remain, because a union cannot be reduced by taking one
    // rectangle out.
    shownBounds_ = QRect();
    for (const TShownText& s : shown_) shownBounds_ |= s.Cells;
}
