#include "cli/picture_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include "files/atomic_file.h"
#include "files/streamed_file.h"

void WritePng(const QImage& image, const std::string& path)
{
    // Encoded in memory first, so that only the file system can fail the write.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) throw FileError(path, writer.errorString().toStdString());
    WriteOutputFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void WriteSvg(const std::string& svg, const std::string& path) { WriteOutputFile(path, svg); }
