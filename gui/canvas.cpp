#include "gui/canvas.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "render/trail_image.h"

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

QColor ToQColor(TColour colour) { return QColor::fromRgb(ScreenRgb(colour)); }

namespace {

// The device pixels that a logical size touches.
QSize DeviceSize(QSize size, qreal dpr)
{
    return QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
}

}  // namespace

TTrajectoryCanvas::TTrajectoryCanvas(QSize size, const QFont& textFont, qreal devicePixelRatio)
    : image_(DeviceSize(size, devicePixelRatio), QImage::Format_RGB32), size_(size), dpr_(devicePixelRatio),
      font_(Crisp(textFont)), metrics_(font_)
{
    image_.fill(Qt::white);
}

// Whole ratios are exact; the small allowance keeps a product such as
// 10 x 1.1 from falling just below its whole value.
int TTrajectoryCanvas::Device(int logical) const
{
    return dpr_ == 1 ? logical : int(std::floor((logical * dpr_) + 1e-6));
}

std::uint16_t TTrajectoryCanvas::Phase(int logical) const
{
    return dpr_ == 1 ? 0 : std::uint16_t(std::lround(((logical * dpr_) - Device(logical)) * 1024));
}

QRect TTrajectoryCanvas::DeviceRect(const QRect& logical) const
{
    if (dpr_ == 1) return logical;
    const int left = Device(logical.left()), top = Device(logical.top());
    return QRect(left, top, Device(logical.left() + logical.width()) - left,
                 Device(logical.top() + logical.height()) - top);
}

void TTrajectoryCanvas::Resize(QSize size, qreal devicePixelRatio)
{
    if (size == size_ && devicePixelRatio == dpr_) return;
    QImage resized(DeviceSize(size, devicePixelRatio), QImage::Format_RGB32);
    if (!resized.isNull()) {
        resized.fill(Qt::white);
        QPainter p(&resized);
        if (devicePixelRatio == dpr_) p.drawImage(0, 0, image_);
        else p.drawImage(QRect(QPoint(0, 0), DeviceSize(size_, devicePixelRatio)), image_);
    }
    const QRect kept = QRect(QPoint(0, 0), size_) & QRect(QPoint(0, 0), size);
    if (devicePixelRatio != dpr_) glyphs_.clear();
    image_ = std::move(resized);
    size_ = size;
    dpr_ = devicePixelRatio;
    // A text partly cut off no longer stands as drawn.
    std::erase_if(shown_, [&](const TShownText& s) { return !kept.contains(s.Cells); });
    BoundShownTexts();
}

QRect TTrajectoryCanvas::FillBlack(const TPixelRect& rect)
{
    const QRect r =
        QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)) & QRect(QPoint(0, 0), size_);
    if (r.isEmpty()) return {};
    QPainter p(&image_);
    p.fillRect(DeviceRect(r), Qt::black);
    Forget(r);
    return r;
}

QRect TTrajectoryCanvas::SetPixel(std::int32_t x, std::int32_t y, TColour colour)
{
    if (x < 0 || y < 0 || x >= size_.width() || y >= size_.height()) return {};  // outside: no mark
    const QRect r(x, y, 1, 1);
    const QRgb rgb = ToQColor(colour).rgb();
    if (dpr_ == 1) {
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = rgb;
    } else {
        const QRect d = DeviceRect(r);
        for (int row = d.top(); row <= d.bottom(); ++row)
            for (int column = d.left(); column <= d.right(); ++column)
                reinterpret_cast<QRgb*>(image_.scanLine(row))[column] = rgb;
    }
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

const QImage& TTrajectoryCanvas::Glyph(char32_t c, TColour colour, int x, int y)
{
    const TGlyphKey key{c, colour, Phase(x), Phase(y)};
    const auto known = glyphs_.find(key);
    if (known != glyphs_.end()) return known->second;
    const QRect device = DeviceRect(QRect(x, y, Advance(c), metrics_.height()));
    QImage cell(device.size(), QImage::Format_RGB32);
    if (!cell.isNull()) {
        cell.fill(Qt::white);
        QPainter p(&cell);
        // The character in logical pixels, at its place within the device
        // pixels of its cell.
        p.translate(((x * dpr_) - device.left()), ((y * dpr_) - device.top()));
        p.scale(dpr_, dpr_);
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
            Blit(Glyph(chars[i], line.Colour, x, line.Y), Device(x), Device(line.Y));
            x += Advance(chars[i]);
        }
        const QRect cells(line.X, line.Y, x - line.X, metrics_.height());
        Forget(cells);
        shown_.push_back({cells, line.Text, line.Colour, std::move(chars)});
        shownBounds_ |= cells;
        changed |= QRect(firstChanged, line.Y, x - firstChanged, metrics_.height());
    }
    return changed & QRect(QPoint(0, 0), size_);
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
