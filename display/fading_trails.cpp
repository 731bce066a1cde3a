/*
 * Appends a pixel to its body's trail and, beyond length_ pixels, drops the oldest, returning it
 * only if its place is gone from the trail.
 */
#include "display/fading_trails.h"

std::optional<TTrailPixel> TFadingTrails::Add(const TTrailPixel& pixel)
{
    std::deque<TTrailPixel>& trail = trails_[pixel.Body];
    trail.push_back(pixel);
    ++kept_[{pixel.Body, pixel.X, pixel.Y}];
    if (static_cast<int>(trail.size()) <= length_) return std::nullopt;

    const TTrailPixel oldest = trail.front();
    trail.pop_front();
    const auto kept = kept_.find({oldest.Body, oldest.X, oldest.Y});
    // With length 2 and places P, Q, P, the first P is dropped, its count falls from 2 to 1, and
    // nothing fades.
    if (--kept->second > 0) return std::nullopt;  // the body stands there again, later in its trail
    kept_.erase(kept);
    return oldest;
}
