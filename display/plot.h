// Plot geometry, the mapping of positions to screen pixels, and the trail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "numeric/x87.h"
#include "sim/body_state.h"

// Colours are 24-bit $00BBGGRR values.
using TColour = std::uint32_t;
constexpr TColour ColourBlack = 0x000000;
constexpr TColour ColourWhite = 0xFFFFFF;
constexpr TColour ColourRed = 0x0000FF;
constexpr TColour ColourBlue = 0xFF0000;
constexpr TColour ColourYellow = 0x00FFFF;
constexpr TColour ColourGreen = 0x008000;

// The plot geometry of one run, taken from the window's client rectangle
// when the run starts and kept until it ends.
struct TPlotFrame {
    std::int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
    std::int32_t CenterX = 0, CenterY = 0;  // the screen position of the origin
};

// Each body's screen point after its latest update and before it.
struct TScreenPoints {
    std::array<std::int32_t, MaxBodies + 1> PixX{}, PixY{}, PrevPixX{}, PrevPixY{};
};

constexpr std::int32_t PlotLeftMargin = 190;   // black from Left + 190; trail pixels need x > 190
constexpr std::int32_t PlotRightMargin = 140;  // black before Right - 140; trail pixels need x < Right - 140
constexpr Extended PixelWidthX = 0.005L;       // 200 pixels per unit in x
constexpr Extended PixelFactorY = 1.75L;       // with PixelHeightY: 175 pixels per unit in y
constexpr Extended PixelHeightY = 0.01L;

// The black rectangle a run paints: columns Left..Right-1, rows Top..Bottom-1
// (right and bottom edges excluded).
struct TPixelRect {
    std::int32_t Left, Top, Right, Bottom;
};

// The frame for a client area of the given size; origin at its centre.
TPlotFrame PlotFrameFor(std::int32_t clientWidth, std::int32_t clientHeight);
TPixelRect PlotAreaRect(const TPlotFrame& frame);

// A position in pixels from the origin: column x / 0.005 and row
// (y * 1.75) / 0.01, each truncated toward zero to 64 bits. Column first,
// then row: the first faulty step names the fault.
using TPixelOffset = std::array<std::int64_t, 2>;

template <class T>
TPixelOffset PixelOffsetOf(T x, T y)
{
    return {TruncateToInt64(x / PixelWidthX), TruncateToInt64((y * PixelFactorY) / PixelHeightY)};
}

// One body's entries of the screen points, to put back unchanged.
struct TScreenPoint {
    std::int32_t PixX, PixY, PrevPixX, PrevPixY;
};

inline TScreenPoint ScreenPointOf(const TScreenPoints& p, int k)
{
    return {p.PixX[k], p.PixY[k], p.PrevPixX[k], p.PrevPixY[k]};
}

inline void RestoreScreenPoint(TScreenPoints& p, int k, const TScreenPoint& kept)
{
    p.PixX[k] = kept.PixX, p.PixY[k] = kept.PixY, p.PrevPixX[k] = kept.PrevPixX, p.PrevPixY[k] = kept.PrevPixY;
}

// Moves body k's screen point to the given offset from the origin, keeping
// the old one in PrevPix, and tells whether the point changed. Only the low
// 32 bits of each offset take part; the sums wrap around.
inline bool PlacePixel(const TPlotFrame& frame, TScreenPoints& p, int k, const TPixelOffset& offset)
{
    p.PrevPixX[k] = p.PixX[k];
    p.PrevPixY[k] = p.PixY[k];
    p.PixX[k] =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(offset[0]) + static_cast<std::uint32_t>(frame.CenterX));
    p.PixY[k] =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(frame.CenterY) - static_cast<std::uint32_t>(offset[1]));
    return p.PixX[k] != p.PrevPixX[k] || p.PixY[k] != p.PrevPixY[k];
}

// Maps body k's X and Y to its new screen point with PlacePixel. Throws
// FloatError ("Invalid floating point operation") when a scaled coordinate
// is beyond the 64-bit integer range, or on overflow, and then leaves the
// points as they were.
bool MapToPixel(const TPlotFrame& frame, TScreenPoints& points, const TBodyState& state, int k);

struct TTrailPixel {
    int Body;
    std::int32_t X, Y;
    TColour Colour;
};

// The pixel a moved body leaves: inside the column bounds (both strict), and
// only bodies 1 to 4 have a colour. No test on the row.
std::optional<TTrailPixel> PlotBody(const TPlotFrame& frame, const TScreenPoints& points, int k);

// The colour of body k's trail; bodies beyond the fourth leave none.
std::optional<TColour> TrailColourOf(int k);
