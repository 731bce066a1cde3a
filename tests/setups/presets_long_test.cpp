// The built-in set-ups over long runs: none ends with a message, and the
// stable circumbinary planet keeps its distance from the binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

#include "run/scripted_front_end.h"
#include "setups/presets.h"

void PrintTo(const TPreset& preset, std::ostream* os) { *os << preset.Id; }

namespace {

constexpr std::int64_t kLongRun = 10'000'000;

std::string PresetName(const testing::TestParamInfo<TPreset>& info)
{
    std::string name;
    for (const char c : info.param.Id) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The least and largest distance of body 3 from the centre of mass of
// bodies 1 and 2, looked at every thousandth pass.
class TPlanetWatch : public TScriptedFrontEnd {
public:
    using TScriptedFrontEnd::TScriptedFrontEnd;
    double Least = INFINITY, Largest = 0;

    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        if (report.Pass % 1000 != 0) return;
        const TBodyState& s = report.Run.State;
        const double m1 = static_cast<double>(s.Mass[1]), m2 = static_cast<double>(s.Mass[2]);
        auto centre = [&](const TBodyArray& x) {
            return ((m1 * static_cast<double>(x[1])) + (m2 * static_cast<double>(x[2]))) / (m1 + m2);
        };
        const double dx = static_cast<double>(s.X[3]) - centre(s.X), dy = static_cast<double>(s.Y[3]) - centre(s.Y),
                     dz = static_cast<double>(s.Z[3]) - centre(s.Z);
        const double r = std::sqrt(((dx * dx) + (dy * dy)) + (dz * dz));
        Least = std::min(Least, r), Largest = std::max(Largest, r);
    }
};

class LongRun : public testing::TestWithParam<TPreset> {};

// A set-up says what it shows; a message it does not announce (a fault of
// the read-out, an overflow) would end the run before the user sees it.
TEST_P(LongRun, GoesTenMillionPassesWithoutAMessage)
{
    TScriptedFrontEnd run(kLongRun);
    run.Texts = GetParam().Setup.Texts;
    run.Separator = GetParam().Setup.DecimalSeparator;
    EXPECT_EQ(RunMessage(run), "");
    EXPECT_EQ(run.PassesEnded(), kLongRun);
}

INSTANTIATE_TEST_SUITE_P(Library, LongRun, testing::ValuesIn(Presets()), PresetName);

// The promise in the stable set-up's name: the planet neither escapes nor
// falls in, staying near its start at 1.5.
TEST(StableCircumbinary, PlanetStaysBetweenItsRadii)
{
    const TPreset* preset = FindPreset("circumbinary-stable");
    ASSERT_NE(preset, nullptr);
    TPlanetWatch run(kLongRun);
    run.Texts = preset->Setup.Texts;
    run.Separator = preset->Setup.DecimalSeparator;
    ASSERT_EQ(RunMessage(run), "");
    EXPECT_GT(run.Least, 1.43);
    EXPECT_LT(run.Largest, 1.515);
}

}  // namespace
