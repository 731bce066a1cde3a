#include "cli/picture_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include "files/atomic_file.h"
#include "files/streamed_file.h"

#include <cstdio>

namespace {

// "-" is standard output.
void WriteWhole(const std::string& path, std::string_view content)
{
    if (path != "-") return WriteOutputFile(path, content);
    TStreamedFile out(stdout, path);
    out.Write(content);
    if (!out.Finish()) throw FileError(path, out.Reason());
}

}  // namespace

void WritePng(const QImage& image, const std::string& path)
{
    // Encoded in memory first, so that only the file system can fail the write.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) throw FileError(path, writer.errorString().toStdString());
    WriteWhole(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void WriteSvg(const std::string& svg, const std::string& path) { WriteWhole(path, svg); }
