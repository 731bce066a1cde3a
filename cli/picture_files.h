// The runner's pictures as files, each complete under its name or not there.
#pragma once

#include <string>

#include <QImage>

// "-" is standard output. Throw FileError with the system's reason.
void WritePng(const QImage& image, const std::string& path);
void WriteSvg(const std::string& svg, const std::string& path);
