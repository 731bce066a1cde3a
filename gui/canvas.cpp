#include "gui/canvas.h"

#include <algorithm>

#include <QPainter>

namespace {

// Texts are drawn in whole pixels of their colour, without antialiasing: at
// 9 pixels the digits stay sharp, and every pixel of a text's cells is either
// its colour or the white behind it, so that a text drawn over an older one
// at its place leaves exactly the pixels of the new text.
QFont Crisp(QFont font)
{
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

QColor ToQColor(TColour colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TTrajectoryCanvas::TTrajectoryCanvas(QSize size, const QFont& textFont)
    : image_(size, QImage::Format_RGB32), font_(Crisp(textFont)), metrics_(font_)
{
    image_.fill(Qt::white);
}

void TTrajectoryCanvas::Resize(QSize size)
{
    if (size == image_.size()) return;
    QImage resized(size, QImage::Format_RGB32);
    if (!resized.isNull()) {
        resized.fill(Qt::white);
        QPainter p(&resized);
        p.drawImage(0, 0, image_);
    }
    const QRect kept = image_.rect() & resized.rect();
    image_ = std::move(resized);
    // A text partly cut off no longer stands as drawn.
    std::erase_if(shown_, [&](const TShownText& s) { return !kept.contains(s.Cells); });
    BoundShownTexts();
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

namespace {

// The characters of a UTF-8 text.
std::u32string Characters(const std::string& text)
{
    std::u32string chars;
    chars.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            chars.push_back(lead);
            ++i;
            continue;
        }
        // Anything else goes the long way, which also replaces bad bytes.
        return QString::fromStdString(text).toStdU32String();
    }
    return chars;
}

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
    auto* to = reinterpret_cast<QRgb*>(image_.bits());
    const auto* from = reinterpret_cast<const QRgb*>(cell.constBits());
    const qsizetype toStride = image_.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype fromStride = cell.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int row = target.top(); row <= target.bottom(); ++row) {
        const QRgb* source = from + (row - y) * fromStride + (target.left() - x);
        QRgb* dest = to + row * toStride + target.left();
        for (int i = 0; i < target.width(); ++i) dest[i] = source[i];
    }
}

QRect TTrajectoryCanvas::TextCells(std::int32_t x, std::int32_t y, const std::string& text)
{
    int width = 0;
    for (const char32_t c : Characters(text)) width += Advance(c);
    return QRect(x, y, width, metrics_.height());
}

// Character by character from cells rendered once: the same pixels as
// drawing the whole text without kerning, at a fraction of the cost. Where
// the same colour's text still stands at the same place, the characters it
// shares with the new text from the start are already right.
QRect TTrajectoryCanvas::DrawTexts(const std::vector<TReadoutLine>& lines)
{
    QRect changed;
    for (const TReadoutLine& line : lines) {
        const auto old = std::find_if(shown_.begin(), shown_.end(), [&](const TShownText& s) {
            return s.Cells.topLeft() == QPoint(line.X, line.Y) && s.Colour == line.Colour;
        });
        if (old != shown_.end() && old->Text == line.Text) continue;

        std::u32string chars = Characters(line.Text);
        std::size_t first = 0;
        int x = line.X;
        if (old != shown_.end()) {
            while (first < chars.size() && first < old->Chars.size() && chars[first] == old->Chars[first])
                x += Advance(chars[first++]);
        }
        const int firstChanged = x;
        for (std::size_t i = first; i < chars.size(); ++i) {
            Blit(Glyph(chars[i], line.Colour), x, line.Y);
            x += Advance(chars[i]);
        }
        const QRect cells(line.X, line.Y, x - line.X, metrics_.height());
        Forget(cells);
        shown_.push_back({cells, line.Text, line.Colour, std::move(chars)});
        shownBounds_ |= cells;
        changed |= QRect(firstChanged, line.Y, x - firstChanged, metrics_.height());
    }
    return changed & image_.rect();
}

void TTrajectoryCanvas::Forget(const QRect& changed)
{
    if (!changed.intersects(shownBounds_)) return;
    std::erase_if(shown_, [&](const TShownText& s) { return s.Cells.intersects(changed); });
    BoundShownTexts();
}

void TTrajectoryCanvas::BoundShownTexts()
{
    shownBounds_ = QRect();
    for (const TShownText& s : shown_) shownBounds_ |= s.Cells;
}
