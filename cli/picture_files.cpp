/*
 * Writes an image as a PNG file, or opens a stream that the caller fills, with "-" leading to
 * standard output. WritePng encodes in memory and hands the bytes to WriteWhole, which goes
 * through OpenPicture as well.
 */
#include "cli/picture_files.h"

#include <cstdio>

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include "files/atomic_file.h"
#include "files/streamed_file.h"

std::unique_ptr<TStreamedFile> OpenPicture(const std::string& path)
{
    if (path == "-") return std::make_unique<TStreamedFile>(stdout, path);
    return std::make_unique<TStreamedFile>(path);
}

namespace {

void WriteWhole(const std::string& path, std::string_view content)
{
    const std::unique_ptr<TStreamedFile> out = OpenPicture(path);
    out->Write(content);
    // Success is judged here, once, after the last byte.
    if (!out->Finish()) throw FileError(path, out->Reason());
}

}  // namespace

void WritePng(const QImage& image, const std::string& path)
{
    // Encoded in memory first, so that only the file system can fail the write.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // An encoding error throws before the path is opened.
    if (!writer.write(image)) throw FileError(path, writer.errorString().toStdString());
    WriteWhole(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
