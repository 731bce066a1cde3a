/*
 * Lends a trail image's pixels to Qt without copying them, encodes a picture as PNG in memory, and
 * hands only finished bytes to the atomic writer.
 */
#include "render/qt_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include "files/atomic_file.h"

QImage QtImage(const TTrailImage& image)
{
    // The row length is given in bytes: 600 pixels make 600 * 4 = 2400.
    return QImage(reinterpret_cast<const uchar*>(image.Pixels().data()), image.Width(), image.Height(),
                  qsizetype(image.Width()) * qsizetype(sizeof(TRgb)), QImage::Format_RGB32);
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
