// Trail pictures as PNG files through libpng, with no toolkit: what the
// Python module writes. The runner's pictures go through Qt's encoder
// (qt_picture.h), whose bytes these are for the same image: Qt calls the
// same libpng with the same settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "render/trail_image.h"

// The image as the bytes of a PNG file, encoded in memory so that only the
// file system can fail the file's write: 8-bit RGB, 100 dots per inch, as
// Qt writes a 32-bit RGB image when no display is open. Throws FileError
// naming `path`, the file they are for, when libpng refuses the image (one
// without pixels).
std::string PngBytes(const TTrailImage& image, const std::string& path);

// The same for rows of R, G, B bytes from the top, `width` pixels each.
std::string RgbPngBytes(const std::uint8_t* rgb, std::int32_t width, std::int32_t height, const std::string& path);

// The pixels of a PNG as 0xFFRRGGBB, row after row from the top, when it is
// an image of exactly `width` x `height` pixels; else nothing.
std::optional<std::vector<TRgb>> PngPixels(const std::string& bytes, std::int32_t width, std::int32_t height);

// Writes a PNG whole or not at all (WriteFileAtomically); throws FileError
// with the reason ("cannot write: No space left on device").
void SavePng(const TTrailImage& image, const std::string& path);
