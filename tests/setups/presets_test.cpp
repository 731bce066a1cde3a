// The built-in set-ups: each reads, says what it is, is typed consistently,
// and runs.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <string>

#include "inputs/convert.h"
#include "inputs/run_inputs.h"
#include "run/scripted_front_end.h"
#include "setups/presets.h"

// Cases show as their ids in test listings and failure reports.
void PrintTo(const TPreset& preset, std::ostream* os) { *os << preset.Id; }

namespace {

std::string PresetName(const testing::TestParamInfo<TPreset>& info)
{
    std::string name;
    for (const char c : info.param.Id) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class BuiltInSetup : public testing::TestWithParam<TPreset> {};

TEST(BuiltInSetups, ReadWithoutErrorAndHaveDistinctIds)
{
    ASSERT_NO_THROW(Presets());
    std::set<std::string> ids;
    for (const TPreset& p : Presets()) EXPECT_TRUE(ids.insert(p.Id).second) << p.Id;
    EXPECT_EQ(FindPreset("figure-eight"), &Presets()[1]);
    EXPECT_EQ(FindPreset("no-such-set-up"), nullptr);
}

TEST(BuiltInSetups, TheFirstIsTheWindowsDefault)
{
    const TSetup& first = Presets().front().Setup;
    EXPECT_EQ(Presets().front().Id, "default");
    EXPECT_EQ(first.DecimalSeparator, ",");
    EXPECT_EQ(first.Texts, DefaultFieldTexts(","));
}

TEST_P(BuiltInSetup, SaysWhatItIsAndWhereItComesFrom)
{
    const TSetup& s = GetParam().Setup;
    EXPECT_FALSE(s.Name.empty());
    EXPECT_FALSE(s.Description.empty());
    EXPECT_FALSE(s.Source.empty());
    EXPECT_FALSE(s.Newtonian);
}

// The count says how many bodies take part: each of them has a mass, and
// every field of the bodies beyond it is zero. Every text is written with
// the declared separator and never with the other one.
TEST_P(BuiltInSetup, IsTypedConsistently)
{
    const TSetup& s = GetParam().Setup;
    const std::string other = s.DecimalSeparator == "," ? "." : ",";
    for (const std::string& text : s.Texts) EXPECT_EQ(text.find(other), std::string::npos) << text;
    const TRunInputs inputs = ReadRunInputs(s.Texts, s.DecimalSeparator);
    ASSERT_GE(inputs.BodyCount, 2);
    ASSERT_LE(inputs.BodyCount, InputBodies);
    EXPECT_GT(TextToExtended(s.Texts[FieldOf(0, TQuantity::StepParameter).Number - 1], s.DecimalSeparator), 0);
    for (int k = 1; k <= InputBodies; ++k) {
        const TBodyInput& b = inputs.Body[k];
        if (k <= inputs.BodyCount) {
            EXPECT_GT(b.Mass, 0) << "body " << k;
        } else {
            for (Extended v : {b.X, b.Y, b.Z, b.VX, b.VY, b.VZ, b.Mass}) EXPECT_EQ(v, 0) << "body " << k;
        }
    }
}

// Stable or not, each runs its first 20 000 passes without a message: the
// start itself must suit the step rule and the read-out.
TEST_P(BuiltInSetup, RunsTwentyThousandPassesWithoutAMessage)
{
    TScriptedFrontEnd run(20000);
    run.Texts = GetParam().Setup.Texts;
    run.Separator = GetParam().Setup.DecimalSeparator;
    EXPECT_EQ(RunMessage(run), "");
    EXPECT_EQ(run.PassesEnded(), 20000);
}

INSTANTIATE_TEST_SUITE_P(Library, BuiltInSetup, testing::ValuesIn(Presets()), PresetName);

}  // namespace
