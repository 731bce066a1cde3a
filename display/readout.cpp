/*
 * Builds the read-out as a list of placed, coloured lines and draws nothing itself. The body count
 * selects a fixed layout; DrawReadout walks its pairs, giving each three consecutive slots, and
 * puts the time in the layout's own slot. The numbers go through NumberText, so they share one
 * format and the caller's decimal separator.
 */
#include "display/readout.h"

#include "display/number_text.h"
#include "numeric/guarded.h"

namespace {

struct TPairRow {
    int Lo, Hi;
    Extended Threshold;
};

struct TLayout {
    std::vector<TPairRow> Pairs;  // in screen order, three line slots each
    int TimeSlot;                 // the line slot n of the time, at Top + 20 n
    const char* InclinationSuffix;
};

// Pairs ordered by their higher body; one empty slot before the time.
const TLayout* LayoutFor(std::int32_t BodyCount)
{
    // One pair fills slots 1 to 3, leaving 4 empty and the time at 5. Three pairs end at slot 9
    // with the time at 11, and six end at 18 with the time at 20. A changed pair list needs a new
    // TimeSlot.
    static const TLayout two{{{1, 2, 1e-6L}}, 5, "    "};
    static const TLayout three{{{1, 2, 1e-5L}, {1, 3, 1e-6L}, {2, 3, 1e-6L}}, 11, "    "};
    static const TLayout four{
        {{1, 2, 1e-6L}, {1, 3, 1e-6L}, {2, 3, 1e-6L}, {1, 4, 1e-6L}, {2, 4, 1e-6L}, {3, 4, 1e-6L}}, 20, "     "};
    switch (BodyCount) {
    case 2: return &two;
    case 3: return &three;
    case 4: return &four;
    default: return nullptr;
    }
}

std::string PairName(const TPairRow& row) { return std::to_string(row.Lo) + "-" + std::to_string(row.Hi); }

}  // namespace

std::vector<TReadoutLine> DrawReadout(const TReadoutSource& source, const std::string& decimalSeparator)
{
    // This comes before the layout test, so even a body count that shows no lines goes through the
    // guarded division.
    const Extended tDisplay = Guarded([](auto t) { return t / TimeDivisor; }, source.SimTime);
    const TLayout* layout = LayoutFor(source.BodyCount);
    if (layout == nullptr) return {};

    const TPlotFrame& frame = source.Frame;
    const TPairElements& p = source.Pairs;
    std::vector<TReadoutLine> lines;
    auto add = [&](int slot, TColour colour, std::string text) {
        const std::int32_t offset = ReadoutLineHeight * slot;
        lines.push_back({frame.Right - ReadoutLeftFromRight, frame.Top + offset, offset, colour, std::move(text)});
    };
    auto number = [&](Extended v) { return NumberText(v, decimalSeparator); };

    int slot = 1;
    for (const TPairRow& row : layout->Pairs) {
        const int lo = row.Lo, hi = row.Hi;
        // A drift equal to the threshold stays black, as does an unbound pair, whose drift is set
        // to 1. An entry still at its initial 0 shows red.
        const TColour colour = p.Drift[lo][hi] < row.Threshold ? ColourRed : ColourBlack;
        const std::string name = PairName(row);
        add(slot++, colour, "a" + name + "= " + number(p.SemiMajor[lo][hi]));
        add(slot++, colour, "e" + name + "= " + number(p.Eccentricity[lo][hi]));
        add(slot++, colour, "i" + name + "= " + number(p.Inclination[lo][hi]) + layout->InclinationSuffix);
    }
    add(layout->TimeSlot, ColourBlack, "t=" + number(tDisplay));
    return lines;
}
