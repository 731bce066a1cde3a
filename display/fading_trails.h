// Trails that fade: each body keeps only its last pixels, and an older one
// goes back to the plot's black, unless the body has left it again since.
// Off by default; the plot as designed keeps every pixel.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <tuple>

#include "display/plot.h"

class TFadingTrails {
public:
    // `length` pixels per body, at least 1.
    explicit TFadingTrails(int length) : length_(length) {}

    // Takes the pixel a body has just left; returns the one that fades now.
    std::optional<TTrailPixel> Add(const TTrailPixel& pixel);

private:
    using TPlace = std::tuple<int, std::int32_t, std::int32_t>;  // body, x, y

    int length_;
    std::array<std::deque<TTrailPixel>, MaxBodies + 1> trails_{};
    std::map<TPlace, int> kept_;  // how often each place stands in its body's trail
};
