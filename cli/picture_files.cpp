/*
 * Turns an image into PNG bytes in memory, then writes them to a file or standard output.
 */
#include "cli/picture_files.h"

#include <cstdio>

#include "files/streamed_file.h"
#include "render/qt_picture.h"

std::unique_ptr<TStreamedFile> OpenPicture(const std::string& path)
{
    if (path == "-") return std::make_unique<TStreamedFile>(stdout, path);
    return std::make_unique<TStreamedFile>(path);
}

void WritePng(const QImage& image, const std::string& path)
{
    // Encoded before the output is opened, so an encoding that throws leaves it unopened.
    const std::string bytes = PngBytes(image, path);
    const std::unique_ptr<TStreamedFile> out = OpenPicture(path);
    out->Write(bytes);
    if (!out->Finish()) throw FileError(path, out->Reason(), out->Error());
}
