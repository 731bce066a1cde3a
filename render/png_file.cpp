#include "render/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "files/atomic_file.h"

namespace {

// Qt's default resolution without a display, 100 dots per inch, in dots
// per metre as PNG records it.
constexpr png_uint_32 kDotsPerMetre = 3937;

// No exception may cross libpng's C frames: a failed append is libpng's
// own error.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        bytes->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void Flush(png_structp) {}

// libpng reports an error by a long jump out of the failing call; the
// message is kept for the FileError.
void Refuse(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

// One row of 0xFFRRGGBB pixels as R, G, B bytes.
void RgbRow(const TRgb* from, std::int32_t width, png_byte* row)
{
    for (std::int32_t x = 0; x < width; ++x) {
        const TRgb p = from[x];
        row[3 * x] = png_byte(p >> 16), row[3 * x + 1] = png_byte(p >> 8), row[3 * x + 2] = png_byte(p);
    }
}

// The PNG of an image whose row y `fill` writes as R, G, B bytes.
template <class Fill>
std::string Encode(std::int32_t width, std::int32_t height, const std::string& path, Fill fill)
{
    std::string bytes, refusal;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &refusal, Refuse, Ignore);
    if (!png) throw FileError(path, "cannot encode the picture: out of memory");
    png_infop info = png_create_info_struct(png);
    // Only what the long jump may not clobber lives across setjmp: the row
    // buffer is made before it.
    std::vector<png_byte> row(static_cast<std::size_t>(std::max(width, 0)) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw FileError(path, "cannot encode the picture: " + (refusal.empty() ? "out of memory" : refusal));
    }
    png_set_write_fn(png, &bytes, Append, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, kDotsPerMetre, kDotsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < height; ++y) {
        fill(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace

std::string PngBytes(const TTrailImage& image, const std::string& path)
{
    const TRgb* pixels = image.Pixels().data();
    const std::size_t width = static_cast<std::size_t>(image.Width());
    return Encode(image.Width(), image.Height(), path, [&](std::int32_t y, png_byte* row) {
        RgbRow(pixels + static_cast<std::size_t>(y) * width, image.Width(), row);
    });
}

std::string RgbPngBytes(const std::uint8_t* rgb, std::int32_t width, std::int32_t height, const std::string& path)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    return Encode(width, height, path, [&](std::int32_t y, png_byte* row) {
        std::memcpy(row, rgb + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    });
}

std::optional<std::vector<TRgb>> PngPixels(const std::string& bytes, std::int32_t width, std::int32_t height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    if (image.width != static_cast<png_uint_32>(width) || image.height != static_cast<png_uint_32>(height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // BGRA in memory is 0xAARRGGBB in a little-endian word, with alpha
    // full where the PNG has none.
    image.format = PNG_FORMAT_BGRA;
    std::vector<TRgb> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return pixels;
}

void SavePng(const TTrailImage& image, const std::string& path) { WriteFileAtomically(path, PngBytes(image, path)); }
