// The trajectory window's drawing surface: a retained image the size of the
// client area, on which runs draw the plot and the read-out. The window
// paints from it, so what a run drew survives covering and minimising.
//
// Everything is placed in the window's logical pixels. The image holds the
// screen's device pixels: on a dense screen a trail pixel or the black area
// covers the device pixels of its logical ones, while the read-out's
// characters are rendered at the device's resolution, so that they stay
// sharp.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>

#include "display/plot.h"
#include "display/readout.h"

// A $00BBGGRR colour as Qt's colour.
QColor ToQColor(TColour colour);

class TTrajectoryCanvas {
public:
    TTrajectoryCanvas(QSize size, const QFont& textFont, qreal devicePixelRatio = 1);

    // In device pixels.
    const QImage& Image() const { return image_; }
    QSize Size() const { return size_; }
    qreal DevicePixelRatio() const { return dpr_; }
    // The device pixels of a rectangle of logical ones: each logical pixel
    // x covers the device columns from floor(x dpr) to floor((x + 1) dpr).
    QRect DeviceRect(const QRect& logical) const;
    // The logical pixel's colour, as its first device pixel shows it.
    QRgb Pixel(int x, int y) const { return image_.pixel(DeviceRect(QRect(x, y, 1, 1)).topLeft()); }

    // Follows the client area's size, down as well as up: what lies inside
    // both the old and the new size stays, what lay outside the new size is
    // gone, and newly covered parts are white, as on a fresh window. A new
    // device pixel ratio scales what is drawn.
    void Resize(QSize size, qreal devicePixelRatio);

    // Each drawing operation returns the rectangle it changed (maybe empty).
    QRect FillBlack(const TPixelRect& rect);
    QRect SetPixel(std::int32_t x, std::int32_t y, TColour colour);
    // TextOut: each text on an opaque white background covering exactly its
    // own character cells, nothing else erased.
    QRect DrawTexts(const std::vector<TReadoutLine>& lines);

    // The rectangle of the character cells of a text drawn at (x, y).
    QRect TextCells(std::int32_t x, std::int32_t y, const std::string& text);

    // The texts standing on the canvas as last drawn, in drawing order:
    // what DrawTexts drew and nothing has drawn over since.
    struct TShownText {
        QRect Cells;
        std::string Text;
        TColour Colour;
        std::u32string Chars;
    };
    const std::vector<TShownText>& ShownTexts() const { return shown_; }

private:
    // One character in one colour, rendered once: its cell, as wide as the
    // character's advance and as high as the font's line, on white. Where a
    // logical pixel's edge falls inside a device pixel, the cell depends on
    // that phase too.
    struct TGlyphKey {
        char32_t Char;
        TColour Colour;
        std::uint16_t PhaseX, PhaseY;
        bool operator==(const TGlyphKey&) const = default;
    };
    struct TGlyphKeyHash {
        std::size_t operator()(const TGlyphKey& k) const
        {
            return std::hash<std::uint64_t>()((std::uint64_t(k.Char) << 32 | k.Colour) ^
                                              (std::uint64_t(k.PhaseX) << 56 | std::uint64_t(k.PhaseY) << 40));
        }
    };
    const QImage& Glyph(char32_t c, TColour colour, int x, int y);
    int Advance(char32_t c);
    int Device(int logical) const;
    std::uint16_t Phase(int logical) const;
    void Blit(const QImage& cell, int x, int y);  // at device pixel (x, y)
    void Forget(const QRect& changed);
    void BoundShownTexts();

    QImage image_;
    QSize size_;
    qreal dpr_;
    QFont font_;
    QFontMetrics metrics_;
    std::unordered_map<TGlyphKey, QImage, TGlyphKeyHash> glyphs_;
    std::unordered_map<char32_t, int> advances_;
    // A text drawn again in its colour at the place where it still stands
    // would change no pixel, so it is skipped.
    std::vector<TShownText> shown_;
    QRect shownBounds_;
};
