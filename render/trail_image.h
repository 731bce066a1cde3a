// The plot area as the trajectory window shows it after the same passes:
// black, each trail pixel in its body's colour, later pixels over earlier
// ones. Qt's image classes only; no display is needed.
#pragma once

#include <string>

#include <QImage>

#include "display/plot.h"
#include "files/file_error.h"

// The colour a trail pixel has on screen.
QRgb ScreenRgb(TColour colour);

class TTrailImage {
public:
    // Starts over on the black plot area a run paints, in client
    // coordinates; its right and bottom edges are excluded.
    void Begin(const TPixelRect& plotArea);
    // A pixel outside the plot area leaves no mark, as on screen.
    void Plot(const TTrailPixel& pixel);

    const QImage& Image() const { return image_; }
    // Starts again from an image of the same plot area as PngBytes encoded
    // it, pixel for pixel; false for bytes that are not such an image.
    bool Restore(const TPixelRect& plotArea, const std::string& pngBytes);

private:
    QImage image_;
    std::int32_t left_ = 0, top_ = 0;
};

// The image as the bytes of a PNG file, encoded in memory so that only the
// file system can fail the file's write. Throws FileError naming `path`,
// the file they are for, when Qt cannot encode the image.
std::string PngBytes(const QImage& image, const std::string& path);

// Writes a PNG whole or not at all (WriteFileAtomically); throws FileError
// with the reason ("cannot write: No space left on device").
void SavePng(const QImage& image, const std::string& path);
