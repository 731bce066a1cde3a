// The element read-out beside the plot, as data: each line's place, colour
// and text.
#pragma once

#include <string>
#include <vector>

#include "display/plot.h"
#include "elements/pair_elements.h"

// Everything the read-out shows, as the run holds it.
struct TReadoutSource {
    const TPairElements& Pairs;
    Extended SimTime;
    std::int32_t BodyCount;
    const TPlotFrame& Frame;
};

struct TReadoutLine {
    std::int32_t X, Y;     // top left of the first character cell, client coordinates
    std::int32_t YOffset;  // Y - Top
    TColour Colour;
    std::string Text;
};

// The shown time is the simulated time divided by this literal, not by 2 pi.
constexpr Extended TimeDivisor = 6.2831852L;

constexpr std::int32_t ReadoutLeftFromRight = 135;  // lines start at Right - 135
constexpr std::int32_t ReadoutLineHeight = 20;

// The lines of the layout for 2, 3 or 4 bodies; none for any other count.
// Each pair shows a, e and i in red while its drift is strictly below its
// threshold, else in black; the time line is black.
std::vector<TReadoutLine> DrawReadout(const TReadoutSource& source, const std::string& decimalSeparator);
