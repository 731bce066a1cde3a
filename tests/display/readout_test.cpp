/*
 * Checks the text block that lists the orbital elements of each pair of bodies and then the time.
 * The number of bodies decides how many pairs appear, how the lines are padded and the drift below
 * which a pair turns red. Each test fills a TPairElements, and the Lines helper passes it to
 * DrawReadout with the design frame.
 */
#include <gtest/gtest.h>

#include "display/readout.h"

namespace {

const TPlotFrame kDesign = PlotFrameFor(1020, 694);

std::vector<TReadoutLine> Lines(const TPairElements& pairs, std::int32_t count, Extended time = 0)
{
    return DrawReadout({pairs, time, count, kDesign}, ".");
}

TEST(DrawReadout, LayoutForEachBodyCount)
{
    TPairElements p;
    p.SemiMajor[1][2] = 0.5L;
    p.Inclination[1][2] = 180;
    p.Drift[1][2] = 2;
    // Deliberately this short value: the time shown is in units of it, and a more exact 2 pi would
    // not give the text "t=3".
    const Extended twoPi = 6.2831852L;

    const auto four = Lines(p, 4, twoPi * 3);
    ASSERT_EQ(four.size(), 19u);
    const char* const names[] = {"1-2", "1-3", "2-3", "1-4", "2-4", "3-4"};
    // Each pair takes three lines and starts 60 below the one before, so six pairs and the time
    // make 19 lines. The time sits 20 below the place of a next pair: 20 + 360 + 20 = 400.
    for (int pair = 0; pair < 6; ++pair) {
        EXPECT_EQ(four[3 * pair].YOffset, 20 + 60 * pair);
        EXPECT_EQ(four[3 * pair].Text.substr(0, 6), std::string("a") + names[pair] + "= ");
        EXPECT_EQ(four[3 * pair + 1].Text.substr(0, 6), std::string("e") + names[pair] + "= ");
    }
    EXPECT_EQ(four[0].Text, "a1-2= 0.5");
    EXPECT_EQ(four[2].Text, "i1-2= 180     ");
    EXPECT_EQ(four[5].Text, "i1-3= 0     ");
    EXPECT_EQ(four[18].Text, "t=3");
    EXPECT_EQ(four[18].YOffset, 400);
    EXPECT_EQ(four[0].X, 885);

    const auto three = Lines(p, 3);
    ASSERT_EQ(three.size(), 10u);
    // Four spaces follow the inclination here, against five with four bodies.
    EXPECT_EQ(three[2].Text, "i1-2= 180    ");
    EXPECT_EQ(three[8].Text, "i2-3= 0    ");
    EXPECT_EQ(three[9].YOffset, 220);

    const auto two = Lines(p, 2);
    ASSERT_EQ(two.size(), 4u);
    EXPECT_EQ(two[3].YOffset, 100);
    EXPECT_EQ(two[3].Text, "t=0");

    // Only two to four bodies have a layout; other counts give no lines, not even the time.
    for (std::int32_t none : {-1, 0, 1, 5, 10}) EXPECT_TRUE(Lines(p, none).empty()) << none;
}

TEST(DrawReadout, PairsAreRedStrictlyBelowTheirThreshold)
{
    struct Case {
        std::int32_t count;
        Extended drift12;
        TColour colour;
    };
    // Three bodies turn red below 1e-5 and two below 1e-6. The limit itself stays black, and 5e-6
    // is red for three bodies but not for two or four.
    const Case cases[] = {
        {2, 5e-6L, ColourBlack}, {3, 5e-6L, ColourRed},    {4, 5e-6L, ColourBlack}, {3, 1e-5L, ColourBlack},
        {2, 1e-6L, ColourBlack}, {2, 9.99e-7L, ColourRed}, {3, 0, ColourRed},
    };
    for (const Case& c : cases) {
        TPairElements p;
        p.Drift[1][2] = c.drift12;
        // A large drift keeps pair 1-3 black, which shows that each pair is coloured by its own
        // drift.
        p.Drift[1][3] = 1;
        const auto lines = Lines(p, c.count);
        for (int line = 0; line < 3; ++line) EXPECT_EQ(lines[line].Colour, c.colour) << c.count;
        EXPECT_EQ(lines.back().Colour, ColourBlack);
        if (c.count > 2) {
            EXPECT_EQ(lines[3].Colour, ColourBlack);  // pair 1-3 at drift 1
        }
    }
}

TEST(DrawReadout, UsesTheGivenSeparator)
{
    TPairElements p;
    p.SemiMajor[1][2] = 0.5L;
    EXPECT_EQ(DrawReadout({p, 0, 2, kDesign}, ",")[0].Text, "a1-2= 0,5");
}

}  // namespace
