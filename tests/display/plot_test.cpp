/*
 * Checks the path from a body's position to a coloured pixel. MapToPixel scales a position into
 * the frame, stores the pixel in TScreenPoints beside the previous one and tells whether it
 * changed; PlotBody then reads that stored pixel and decides whether it is drawn and in which
 * colour. The tests cover the two steps separately, including coordinates too large for the
 * integer conversion.
 */
#include <gtest/gtest.h>

#include "display/plot.h"
#include "tests/support/fixtures.h"

namespace {

const TPlotFrame kDesign = PlotFrameFor(1020, 694);

struct MapCase {
    Extended x, y;
    std::int32_t column, row;
};

TEST(MapToPixel, ScaleAndOriginAtTheDesignSize)
{
    EXPECT_EQ(kDesign.CenterX, 510);
    EXPECT_EQ(kDesign.CenterY, 347);
    const TPixelRect black = PlotAreaRect(kDesign);
    EXPECT_EQ(black.Left, 190);
    EXPECT_EQ(black.Right, 880);
    EXPECT_EQ(black.Bottom, 694);

    // One unit is 200 columns or 175 rows, and rows grow downwards: (1, 1) lands on 510 + 200 =
    // 710 and 347 - 175 = 172. A y of 0.0057 gives 0.9975 rows, which truncates to 0.
    const MapCase cases[] = {
        {0, 0, 510, 347},
        {0.0049L, -0.0049L, 510, 347},  // truncation toward zero: the centre collects both sides
        {-0.0049L, 0.0057L, 510, 347},
        {0.005L, 0, 511, 347},
        {-0.005L, 0, 509, 347},
        {0.2L, 0, 550, 347},
        {1, 1, 710, 172},
        {-1, -1, 310, 522},
        {2, 0, 910, 347},
    };
    for (const MapCase& c : cases) {
        TBodyState s = MakeState({{c.x, c.y, 0, 0, 0, 0, 1}});
        TScreenPoints p;
        MapToPixel(kDesign, p, s, 1);
        EXPECT_EQ(p.PixX[1], c.column) << static_cast<double>(c.x);
        EXPECT_EQ(p.PixY[1], c.row) << static_cast<double>(c.y);
    }
}

TEST(MapToPixel, TellsWhetherThePointMovedAndKeepsTheOldOne)
{
    TBodyState s = MakeState({{0, 0, 0, 0, 0, 0, 1}});
    TScreenPoints p;
    EXPECT_TRUE(MapToPixel(kDesign, p, s, 1));  // from (0, 0) to the origin's pixel
    EXPECT_FALSE(MapToPixel(kDesign, p, s, 1));
    // 0.01 * 175 is 1.75 rows, truncated to 1, so the body moves up from row 347 to 346.
    s.Y[1] = 0.01L;
    EXPECT_TRUE(MapToPixel(kDesign, p, s, 1));
    EXPECT_EQ(p.PrevPixY[1], 347);
    EXPECT_EQ(p.PixY[1], 346);

    // A frame whose origin is the pixel (0, 0): a body there has not moved.
    const TPlotFrame corner = PlotFrameFor(1, 1);
    TScreenPoints q;
    s.Y[1] = 0;
    EXPECT_FALSE(MapToPixel(corner, q, s, 1));
}

TEST(MapToPixel, WrapsBeyond32BitsAndFailsBeyond64)
{
    TBodyState s = MakeState({{0, 0, 0, 0, 0, 0, 1}});
    TScreenPoints p;
    s.X[1] = 4294967296.0L * 0.005L;  // 2^32 columns: wraps back onto the centre
    MapToPixel(kDesign, p, s, 1);
    EXPECT_EQ(p.PixX[1], 510);
    s.X[1] = 21474836.982L;  // truncates to 2^32 + 100 columns: 100 right of the centre
    MapToPixel(kDesign, p, s, 1);
    EXPECT_EQ(p.PixX[1], 610);

    s.X[1] = -9223372036854775808.5L * 0.005L;  // truncates to -2^63: still in range
    MapToPixel(kDesign, p, s, 1);
    EXPECT_EQ(p.PixX[1], 510);

    // One past the largest signed 64-bit value, so the conversion must fault instead of wrapping.
    s.X[1] = 9223372036854775808.0L * 0.005L;  // 2^63 columns
    EXPECT_EQ(FaultOf([&] { MapToPixel(kDesign, p, s, 1); }), "Invalid floating point operation");
    // X goes back to the centre so that the next faults can come only from Y.
    s.X[1] = 0;
    s.Y[1] = -1e30L;
    EXPECT_EQ(FaultOf([&] { MapToPixel(kDesign, p, s, 1); }), "Invalid floating point operation");
    // Here the scaling itself overflows: 175 times 1e4932 exceeds the largest extended value,
    // about 1.19e4932, hence a different fault from the one above.
    s.Y[1] = 1e4932L;
    EXPECT_EQ(FaultOf([&] { MapToPixel(kDesign, p, s, 1); }), "Floating point overflow");
}

TEST(PlotBody, ColumnBoundsAreStrictAndOnlyFourBodiesHaveColours)
{
    struct Case {
        int body;
        std::int32_t column, row;
        bool drawn;
        TColour colour;
    };
    // Columns 190 and 880 are the edges of the black area and are refused, while 191 and 879 are
    // drawn. Bodies 5 and 10 get no pixel even in a valid column.
    const Case cases[] = {
        {1, 190, 10, false, 0}, {1, 191, 10, true, ColourBlue}, {2, 879, 10, true, ColourYellow},
        {2, 880, 10, false, 0}, {3, 500, -5, true, ColourRed},  {4, 500, 5000, true, ColourGreen},
        {5, 500, 10, false, 0}, {10, 500, 10, false, 0},
    };
    for (const Case& c : cases) {
        TScreenPoints p;
        // The pixel is set directly, without MapToPixel, so each case tests the column rule alone.
        p.PixX[c.body] = c.column;
        p.PixY[c.body] = c.row;
        const auto pixel = PlotBody(kDesign, p, c.body);
        ASSERT_EQ(pixel.has_value(), c.drawn) << c.body << " at " << c.column;
        if (pixel) {
            EXPECT_EQ(pixel->Colour, c.colour);
            EXPECT_EQ(pixel->X, c.column);
            EXPECT_EQ(pixel->Y, c.row);  // no test on the row: off-screen rows are the canvas's business
        }
    }
}

}  // namespace
