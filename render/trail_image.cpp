#include "render/trail_image.h"

#include <algorithm>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include "files/atomic_file.h"

QRgb ScreenRgb(TColour colour)
{
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

void TTrailImage::Begin(const TPixelRect& plotArea)
{
    left_ = plotArea.Left;
    top_ = plotArea.Top;
    const int width = std::max(0, plotArea.Right - plotArea.Left), height = std::max(0, plotArea.Bottom - plotArea.Top);
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::black);
}

void TTrailImage::Plot(const TTrailPixel& pixel)
{
    // In 64 bits: a pixel far outside must not wrap into the image.
    const std::int64_t x = std::int64_t(pixel.X) - left_, y = std::int64_t(pixel.Y) - top_;
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    reinterpret_cast<QRgb*>(image_.scanLine(int(y)))[x] = ScreenRgb(pixel.Colour);
}

bool TTrailImage::Restore(const TPixelRect& plotArea, const std::string& pngBytes)
{
    Begin(plotArea);
    QImage decoded;
    if (!decoded.loadFromData(reinterpret_cast<const uchar*>(pngBytes.data()), static_cast<int>(pngBytes.size()),
                              "PNG"))
        return false;
    if (decoded.size() != image_.size()) return false;
    // The pixels only: the image keeps the form Begin gives it, so that it
    // encodes to the same bytes as the image it was taken from.
    const QImage pixels = decoded.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image_.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(pixels.constScanLine(y)), image_.width(),
                    reinterpret_cast<QRgb*>(image_.scanLine(y)));
    return true;
}

std::string PngBytes(const QImage& image, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QBuffer::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) throw FileError(path, writer.errorString().toStdString());
    return bytes.toStdString();
}

void SavePng(const QImage& image, const std::string& path) { WriteFileAtomically(path, PngBytes(image, path)); }
