#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "display/fading_trails.h"

namespace {

TTrailPixel At(int body, int x) { return {body, x, 100, ColourBlue}; }

// Each case adds pixels in turn to trails of length 2 and lists, per
// addition, the column of the pixel that fades then (-1: none).
TEST(FadingTrails, EachBodyKeepsItsLastPixels)
{
    struct Case {
        const char* name;
        std::vector<TTrailPixel> added;
        std::vector<int> faded;
    };
    const Case cases[] = {
        {"the oldest fades", {At(1, 1), At(1, 2), At(1, 3), At(1, 4)}, {-1, -1, 1, 2}},
        {"bodies keep trails of their own", {At(1, 1), At(2, 1), At(1, 2), At(2, 2), At(1, 3)}, {-1, -1, -1, -1, 1}},
        {"a place the body left again stays", {At(1, 1), At(1, 2), At(1, 1), At(1, 3), At(1, 4)}, {-1, -1, -1, 2, 1}},
    };
    for (const Case& c : cases) {
        TFadingTrails trails(2);
        std::vector<int> faded;
        for (const TTrailPixel& p : c.added) {
            const std::optional<TTrailPixel> f = trails.Add(p);
            faded.push_back(f ? f->X : -1);
        }
        EXPECT_EQ(faded, c.faded) << c.name;
    }
}

}  // namespace
