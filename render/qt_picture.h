// Trail pictures for Qt: the window's picture files, the runner's PNGs and
// the sweep's chart go through Qt's image classes (no widgets, no display).
#pragma once

#include <string>

#include <QImage>

#include "files/file_error.h"
#include "render/trail_image.h"

// The image as a QImage of 32-bit RGB that reads the image's own pixels:
// valid while the image lives unchanged.
QImage QtImage(const TTrailImage& image);

// The image as the bytes of a PNG file, encoded in memory so that only the
// file system can fail the file's write. Throws FileError naming `path`,
// the file they are for, when Qt cannot encode the image.
std::string PngBytes(const QImage& image, const std::string& path);

// Writes a PNG whole or not at all (WriteFileAtomically); throws FileError
// with the reason ("cannot write: No space left on device").
void SavePng(const QImage& image, const std::string& path);
