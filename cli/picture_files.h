// The runner's pictures as files, each complete under its name or not there.
#pragma once

#include <memory>
#include <string>

#include <QImage>

// "-" is standard output. Throw FileError with the system's reason.
void WritePng(const QImage& image, const std::string& path);

class TStreamedFile;
// A picture file to write piece by piece; Finish it.
std::unique_ptr<TStreamedFile> OpenPicture(const std::string& path);
