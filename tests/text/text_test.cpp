// The texts the program writes for files and other programs and reads back
// from them: numbers, UTF-8, JSON strings and command-line counts. The
// expected numbers are what printf writes in the "C" locale. The last tests
// put these routines, and the read-out's numbers, under the C library's real
// comma locales, as a Qt program does on a Russian or German desktop.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "display/number_text.h"
#include "text/json_string.h"
#include "text/number_format.h"
#include "text/option_value.h"
#include "text/utf8.h"

namespace {

TEST(NumberFormat, PrintfsDigitsWithAFullStop)
{
    const std::pair<std::string, std::string> cases[] = {
        {ExtendedText(1.5L), "1.5"},
        {ExtendedText(-0.1L), "-0.100000000000000000001"},
        {ExtendedText(1e-5L), "9.99999999999999999995e-06"},
        {ExtendedText(123456789012345678901234.0L), "1.23456789012345678897e+23"},
        {ExtendedText(1.0L / 3), "0.333333333333333333342"},
        {ExtendedText(LDBL_MAX), "1.18973149535723176502e+4932"},
        {ExtendedText(LDBL_TRUE_MIN), "3.64519953188247460253e-4951"},
        {ExtendedText(100), "100"},
        {ExtendedText(1e21L), "1e+21"},
        {ExtendedText(1.0L / 3, 12), "0.333333333333"},
        {ExtendedScientific(1.0L / 3, 17), "3.33333333333333333e-01"},
        {ExtendedScientific(2.5e-300L, 17), "2.50000000000000000e-300"},
        {ExtendedScientific(LDBL_MAX, 17), "1.18973149535723177e+4932"},
        {DoubleText(0.1, 4), "0.1"},
        {DoubleText(1234567.0, 4), "1.235e+06"},
        {DoubleText(1e-5, 6), "1e-05"},
        {DoubleFixed(2.5, 0), "2"},  // a tie goes to the even neighbour
        {DoubleFixed(3.5, 0), "4"},
        {DoubleFixed(1e21, 2), "1000000000000000000000.00"},
        {DoubleFixed(-0.0, 1), "-0.0"},
        {DoubleFixed(0.1234565, 6), "0.123456"},
    };
    for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(NumberFormat, ReadsWholeDecimalNumbersOnly)
{
    EXPECT_EQ(ParseExtended("1.5"), 1.5L);
    EXPECT_EQ(ParseExtended("-0.1"), -0.1L);
    EXPECT_EQ(ParseExtended("0.333333333333333333342"), 1.0L / 3);
    EXPECT_EQ(ParseDouble("-2e-3"), -2e-3);
    EXPECT_EQ(ParseDouble("7"), 7.0);
    for (const char* refused : {"", "+1", " 1", "1 ", "1,5", "inf", "-inf", "nan", "0x1p3", "1e99999", "-", "--1", "."})
        EXPECT_EQ(ParseDouble(refused), std::nullopt) << refused;

    EXPECT_EQ(ParseInteger("42"), 42);
    EXPECT_EQ(ParseInteger("-7"), -7);
    EXPECT_EQ(ParseInteger("007"), 7);
    EXPECT_EQ(ParseInteger("9223372036854775807"), INT64_MAX);
    for (const char* refused : {"", "+1", "1.0", " 1", "1e3", "0x10", "9223372036854775808"})
        EXPECT_EQ(ParseInteger(refused), std::nullopt) << refused;
}

// The fields' reader hands its number here in this form; beyond Extended's
// range it judges the result itself.
TEST(NumberFormat, RoundsEveryDecimalNumberToExtended)
{
    EXPECT_EQ(RoundedExtended("0.1"), 0.1L);
    EXPECT_EQ(RoundedExtended("+.5"), 0.5L);
    EXPECT_EQ(RoundedExtended("7."), 7.0L);
    EXPECT_EQ(RoundedExtended("-1.5e+3"), -1500.0L);
    EXPECT_EQ(RoundedExtended("1e5000"), HUGE_VALL);
    const std::optional<Extended> below = RoundedExtended("1e-5000"), tiny = RoundedExtended("-4e-4950");
    ASSERT_TRUE(below && tiny);
    EXPECT_EQ(*below, 0);
    EXPECT_FALSE(std::signbit(*below));
    EXPECT_LT(*tiny, 0);
    EXPECT_GT(*tiny, -LDBL_MIN);  // subnormal
    for (const char* refused : {"", "1,5", " 1", "0x10", "inf", "nan", "1e", "1.5 "})
        EXPECT_EQ(RoundedExtended(refused), std::nullopt) << refused;
}

TEST(NumberFormat, PaddedWholeNumbers)
{
    EXPECT_EQ(ZeroPadded(7, 6), "000007");
    EXPECT_EQ(ZeroPadded(1234567, 6), "1234567");
    EXPECT_EQ(ZeroPadded(0, 1), "0");
    EXPECT_EQ(HexDigits(0xAB, 4), "00AB");
    EXPECT_EQ(HexDigits(0xAB, 2, TLetterCase::Lower), "ab");
    EXPECT_EQ(HexDigits(0x10FFFF, 4), "10FFFF");
    EXPECT_EQ(HexDigits(0, 2), "00");
}

TEST(Utf8, OnlyShortestFormsOfScalarValues)
{
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"a", 1},
        {"\x7F", 1},
        {"\xC2\x80", 2},          // U+0080
        {"\xD9\xAB", 2},          // ٫
        {"\xEF\xBF\xBF", 3},      // U+FFFF
        {"\xED\x9F\xBF", 3},      // U+D7FF, below the surrogates
        {"\xEE\x80\x80", 3},      // U+E000, above them
        {"\xF0\x9F\x99\x82", 4},  // U+1F642
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"\xC3\xA9x", 2},         // only the first character counts
        {"", 0},
        {"\x80", 0},      // a stray continuation byte
        {"\xC0\xAE", 0},  // "." overlong in two bytes
        {"\xC1\xBF", 0},
        {"\xE0\x80\xAE", 0},      // "." overlong in three
        {"\xE0\x9F\xBF", 0},      // U+07FF overlong in three
        {"\xF0\x80\x80\xAE", 0},  // "." overlong in four
        {"\xF0\x8F\xBF\xBF", 0},  // U+FFFF overlong in four
        {"\xED\xA0\x80", 0},      // the surrogate U+D800
        {"\xED\xBF\xBF", 0},      // the surrogate U+DFFF
        {"\xF4\x90\x80\x80", 0},  // U+110000
        {"\xF5\x80\x80\x80", 0},
        {"\xFF", 0},
        {"\xE2\x80", 0},      // cut short
        {"\xE2\x28\xA1", 0},  // a continuation byte missing
    };
    for (const auto& [text, length] : cases) EXPECT_EQ(Utf8CharLength(text), length) << testing::PrintToString(text);

    EXPECT_TRUE(IsUtf8(""));
    EXPECT_TRUE(IsUtf8("0,2 \xD9\xAB \xF0\x9F\x99\x82 \xEF\xBF\xBD"));
    EXPECT_FALSE(IsUtf8("0,2 \xED\xA0\x80"));
    EXPECT_FALSE(IsUtf8(std::string_view("ab\xF0\x9F\x99", 5)));
}

TEST(JsonString, EscapesWhatJsonNeedsAndKeepsTheRest)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", R"("")"},
        {"0,2", R"("0,2")"},
        {R"(say "hi" \ there)", R"("say \"hi\" \\ there")"},
        {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
        {std::string_view("\0\x01\x1F\x7F", 4), R"("\u0000\u0001\u001F\u007F")"},
        {"/ \xD9\xAB \xF0\x9F\x99\x82", "\"/ \xD9\xAB \xF0\x9F\x99\x82\""},
        // Bytes that are no UTF-8 become U+FFFD, one each.
        {"1\xFF", "\"1\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xC0\xAE.", "\"\xEF\xBF\xBD\xEF\xBF\xBD.\""},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(JsonQuoted(text), quoted) << testing::PrintToString(text);
}

TEST(PositiveWholeNumber, DecimalDigitsFromOne)
{
    EXPECT_EQ(PositiveWholeNumber("--passes", "1"), 1);
    EXPECT_EQ(PositiveWholeNumber("--passes", "0020"), 20);
    EXPECT_EQ(PositiveWholeNumber("--passes", "9223372036854775807"), INT64_MAX);
    for (const std::string refused :
         {"", "0", "-1", "-0", "+5", " 5", "5 ", "1.0", "1e3", "0x10", "ten", "9223372036854775808"}) {
        try {
            PositiveWholeNumber("--jobs", refused);
            ADD_FAILURE() << "accepted '" << refused << "'";
        } catch (const OptionError& e) {
            EXPECT_EQ(e.what(), "--jobs needs a positive whole number, not '" + refused + "'");
        }
    }
}

// Sets the C library's locale for the life of the guard, as QApplication
// sets it from the environment, and puts back the "C" locale after.
class TCLocale {
public:
    explicit TCLocale(const char* name) : set_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~TCLocale() { std::setlocale(LC_ALL, "C"); }
    bool Set() const { return set_; }

private:
    bool set_;
};

class UnderARealCommaLocale : public testing::TestWithParam<const char*> {};

TEST_P(UnderARealCommaLocale, NumbersKeepTheirFullStopAndTheReadOutItsSeparator)
{
    const TCLocale locale(GetParam());
    // The suite's own locales (LOCPATH): without them this test proves nothing.
    const char* const path = std::getenv("LOCPATH");
    ASSERT_TRUE(locale.Set()) << GetParam() << " is missing from LOCPATH=" << (path ? path : "");
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EXPECT_EQ(ExtendedText(-0.1L), "-0.100000000000000000001");
    EXPECT_EQ(ExtendedScientific(1.0L / 3, 17), "3.33333333333333333e-01");
    EXPECT_EQ(DoubleText(1234567.0, 4), "1.235e+06");
    EXPECT_EQ(DoubleFixed(0.1234565, 6), "0.123456");
    EXPECT_EQ(ParseExtended("0.333333333333333333342"), 1.0L / 3);
    EXPECT_EQ(ParseDouble("1,5"), std::nullopt);
    EXPECT_EQ(ParseDouble("1.5"), 1.5);
    EXPECT_EQ(RoundedExtended("0.1"), 0.1L);
    EXPECT_EQ(RoundedExtended("1,5"), std::nullopt);

    EXPECT_EQ(NumberText(0.2222258205629L, ","), "0,2222258205629");
    EXPECT_EQ(NumberText(180, ","), "180");
    EXPECT_EQ(NumberText(1.23202396140648e-9L, ","), "1,23202396140648E-9");
    EXPECT_EQ(NumberText(3.25330588262421L, "."), "3.25330588262421");
}

INSTANTIATE_TEST_SUITE_P(Locales, UnderARealCommaLocale, testing::Values("ru_RU.UTF-8", "de_DE.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 5);
                         });

}  // namespace
