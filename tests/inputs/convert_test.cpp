/*
 * These tests pin down how field texts become numbers and which field an error names. Text goes
 * through TextToInt or TextToExtended alone first, then as a whole FieldTexts through
 * ReadRunInputs. Refusals are checked by the exact ConversionError message, which quotes the text
 * untrimmed. Accepted values are compared with exact equality, so a rounding error in the last bit
 * fails a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "inputs/convert.h"
#include "inputs/run_inputs.h"

namespace {

struct IntCase {
    const char* text;
    std::int32_t value;
};

TEST(TextToInt, AcceptsDecimalAndHexadecimalForms)
{
    // Hexadecimal digits give a 32-bit pattern and a minus then negates it: $FFFFFFFF is -1, so
    // -$FFFFFFFF is 1. Decimal digits must fit the signed range themselves. Leading zeros don't
    // count towards the width, as the sixteen-digit case shows.
    const IntCase cases[] = {
        {"3", 3},
        {"  3", 3},
        {"+3", 3},
        {"-3", -3},
        {"007", 7},
        {"$3", 3},
        {"0x3", 3},
        {"0X3", 3},
        {"x3", 3},
        {"X1f", 31},
        {"$fF", 255},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", INT32_MAX},
        {"$80000000", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"0x00000000FFFFFFFF", -1},
        {"-$FFFFFFFF", 1},
        {"-0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

TEST(TextToInt, RefusesEverythingElseNamingTheWholeText)
{
    // Spaces may only lead: "3 " and " - 3" fail, and so does a leading tab. 2147483648 and
    // -2147483649 are one past the decimal limits, and $100000000 needs a 33rd bit. A prefix
    // without digits is no number, and digits outside ASCII don't count.
    const char* const cases[] = {
        "",           " ",           "3 ",         "+",    "-",   "$",   "0x",   "0x ", "3.0",  "3,0", "1e3",
        "2147483648", "-2147483649", "$100000000", "0x1g", "--3", "+-3", " - 3", "\t3", "00x3", "3$",  "٣",
    };
    for (const char* text : cases) {
        try {
            TextToInt(text);
            // Not fatal, so the remaining texts are still tried. An exception of another type
            // isn't caught here and fails the test.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

struct NumberCase {
    const char* text;
    // A string, because one separator character may take several bytes in UTF-8.
    const char* separator;
    Extended value;
};

TEST(TextToExtended, AcceptsTheFieldForms)
{
    // Unlike integers, these texts may end in spaces. Digits may be missing on one side of the
    // separator, and an exponent without digits counts as zero, so "2e-" is 2. A result too small
    // becomes 0, and a zero mantissa stays 0 however large the exponent.
    const NumberCase cases[] = {
        {"0,2", ",", 0.2L},
        {"-0,5", ",", -0.5L},
        {"0,000005", ",", 0.000005L},
        {"0.2", ".", 0.2L},
        {"  1  ", ",", 1},
        {"+2", ",", 2},
        {"5,", ",", 5},
        {",5", ",", 0.5L},
        {"1E3", ",", 1000},
        {"1e-3", ",", 0.001L},
        {"1e+3", ",", 1000},
        {"2E", ",", 2},
        {"2e-", ",", 2},
        {"1,5e2 ", ",", 150},
        {"1e500", ",", 1e500L},
        {"1e-5000", ",", 0},
        {"0e99999999999999999999", ",", 0},
        {"1e0000000000000000000000003", ",", 1000},
        {"0,1", ",", 0.1L},
        {"1٫5", "٫", 1.5L},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToExtended(c.text, c.separator), c.value) << c.text;
}

TEST(TextToExtended, RoundsCorrectlyToExtended)
{
    // The nearest Extended values, not the nearest doubles widened.
    EXPECT_EQ(TextToExtended("0,1", ","), 0.1L);
    // Holds only where Extended is more precise than double.
    EXPECT_NE(TextToExtended("0,1", ","), static_cast<Extended>(0.1));
    EXPECT_EQ(TextToExtended("1,18973149535723176502e4932", ","), std::numeric_limits<Extended>::max());
    // -0 equals 0 in a comparison, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(TextToExtended("-0", ",")));
}

TEST(TextToExtended, RefusesEverythingElseNamingTheWholeText)
{
    // Only the given separator is accepted, and only once. Overflow is refused, whereas underflow
    // above gives 0. The zeros are fillers that the loop never compares.
    const NumberCase cases[] = {
        {"", ",", 0},      {" ", ",", 0},       {",", ",", 0},       {"-", ",", 0},    {"0.2", ",", 0},
        {"0,2", ".", 0},   {"1,000,5", ",", 0}, {"1 000", ",", 0},   {"e3", ",", 0},   {",e3", ",", 0},
        {"1e3.5", ",", 0}, {"1ee3", ",", 0},    {"+-1", ",", 0},     {"0x10", ",", 0}, {"inf", ",", 0},
        {"nan", ",", 0},   {"1e5000", ",", 0},  {"-1e5000", ",", 0}, {"\t1", ",", 0},  {"1\n", ",", 0},
        {"1,2,", ",", 0},  {"$3", ",", 0},
    };
    for (const auto& c : cases) {
        try {
            TextToExtended(c.text, c.separator);
            ADD_FAILURE() << "accepted '" << c.text << "' with separator " << c.separator;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid floating point value");
        }
    }
}

TEST(IsDecimalSeparator, OneCharacterThatNoNumberCanContain)
{
    // "g" passes while "a" to "f" and "x" don't, since those occur in hexadecimal numbers.
    for (const char* accepted : {",", ".", ";", "/", "'", "g", "_", "\xd9\xab" /* Arabic ٫ */, "\xc2\xb7" /* · */,
                                 "\xe2\x80\xa4", "\xf0\x9f\x99\x82",
                                 // beside the characters that cannot be seen
                                 "\xc2\xa1" /* ¡ U+00A1 */, "\xe2\x80\xa7" /* ‧ U+2027 */,
                                 "\xe2\x81\x9e" /* ⁞ U+205E */, "\xe3\x80\x81" /* 、 U+3001 */})
        EXPECT_TRUE(IsDecimalSeparator(accepted)) << accepted;
    // Besides characters found in numbers, this covers empty text, more than one character and
    // malformed UTF-8: stray or missing continuation bytes, overlong forms and surrogates.
    for (const char* refused :
         {"", "5", "0", "9", "ab", "..", ",,", "e", "E", "-", "+", " ", "$", "x", "X", "a", "f", "A", "F", "\t", "\n",
          "\x7f", "\xff", "\x80", "\xd9", "\xd9\xab\xd9\xab", "\xc0\xae", "\xf5\x80\x80\x80", "\xe2\x80",
          "\xed\xa0\x80" /* a surrogate */, "\xe0\x80\xae" /* "." overlong */, "\xf4\x90\x80\x80" /* beyond U+10FFFF */,
          // controls, spaces, line breaks and invisible format characters
          "\xc2\x85" /* NEXT LINE */, "\xc2\x80" /* the first C1 control */, "\xc2\x9f" /* the last */,
          "\xc2\xa0" /* NO-BREAK SPACE */, "\xc2\xad" /* SOFT HYPHEN */, "\xe1\x9a\x80" /* OGHAM SPACE MARK */,
          "\xe2\x80\x80" /* EN QUAD */, "\xe2\x80\x8b" /* ZERO WIDTH SPACE */, "\xe2\x80\x8f" /* RIGHT-TO-LEFT MARK */,
          "\xe2\x80\xa8" /* LINE SEPARATOR */, "\xe2\x80\xa9" /* PARAGRAPH SEPARATOR */,
          "\xe2\x80\xaf" /* NARROW NO-BREAK SPACE */, "\xe2\x81\x9f" /* MEDIUM MATHEMATICAL SPACE */,
          "\xe2\x81\xa0" /* WORD JOINER */, "\xe3\x80\x80" /* IDEOGRAPHIC SPACE */,
          "\xef\xbb\xbf" /* BYTE ORDER MARK */, "\xf3\xa0\x80\x81" /* LANGUAGE TAG */})
        EXPECT_FALSE(IsDecimalSeparator(refused)) << refused;
}

// Field n of the window is texts[n - 1].
std::string FirstFailure(FieldTexts texts, const std::string& separator = ",")
{
    // An empty result means that all fields converted; a real message is never empty, as it starts
    // with a quote.
    try {
        ReadRunInputs(texts, separator);
        return "";
    } catch (const ConversionError& e) {
        return e.what();
    }
}

TEST(ReadRunInputs, ReadsTheDefaultsIntoTheirBodies)
{
    // Body is indexed from 1, so Body[4] is the fourth body, read although the count is 3.
    const TRunInputs in = ReadRunInputs(DefaultFieldTexts(","), ",");
    EXPECT_EQ(in.BodyCount, 3);
    EXPECT_EQ(in.StepParameter, 1);
    EXPECT_EQ(in.Body[1].X, 0.2L);
    EXPECT_EQ(in.Body[1].VY, -0.5L);
    EXPECT_EQ(in.Body[2].X, -0.2L);
    EXPECT_EQ(in.Body[2].VY, 0.5L);
    EXPECT_EQ(in.Body[3].X, 2);
    EXPECT_EQ(in.Body[3].VY, 1);
    EXPECT_EQ(in.Body[3].Mass, 0.000005L);
    EXPECT_EQ(in.Body[4].Mass, 0);
}

// The message names the first bad field in reading order, and
// FieldNotConverting tells which field that is.
TEST(ReadRunInputs, TheFirstBadFieldInReadingOrderIsNamed)
{
    // Field 1 holds an integer and converts with either separator, and field 2 is read last, so
    // field 3 fails first.
    EXPECT_EQ(FirstFailure(DefaultFieldTexts(","), "."), "'0,2' is not a valid floating point value");
    EXPECT_EQ(FieldNotConverting(DefaultFieldTexts(","), "."), 3);
    EXPECT_EQ(FieldNotConverting(DefaultFieldTexts(","), ","), 0);

    // Fields are read in the order 1, 3 to 26, 27 to 30, then 2. Body b's six values start at
    // field 3 + 6(b - 1), which gives 21 for body 4; the masses follow from 27.
    FieldTexts texts = DefaultFieldTexts(",");
    texts[1] = "bad step";  // Edit2 is read last
    texts[29] = "bad mass 4";
    texts[20] = "bad x4";  // Edit21
    const struct {
        int fixedField;  // set to "0" before the check; 0 for none
        const char* message;
        int named;
    } steps[] = {
        {0, "'bad x4' is not a valid floating point value", 21},
        {21, "'bad mass 4' is not a valid floating point value", 30},
        {30, "'bad step' is not a valid floating point value", 2},
    };
    // The repairs accumulate in texts, so the steps must stay in reading order: mending field 21
    // exposes 30, and mending 30 exposes 2.
    for (const auto& step : steps) {
        if (step.fixedField) texts[step.fixedField - 1] = "0";
        EXPECT_EQ(FirstFailure(texts), step.message);
        EXPECT_EQ(FieldNotConverting(texts, ","), step.named) << step.message;
    }
    // Field 2 is still bad here, yet the count is named because it is read first.
    texts[0] = "";
    EXPECT_EQ(FirstFailure(texts), "'' is not a valid integer value");
    EXPECT_EQ(FieldNotConverting(texts, ","), 1);

    // Body 1 before body 4, body 4's last field before the first mass.
    FieldTexts bodies = DefaultFieldTexts(",");
    bodies[25] = "bad vz4";  // Edit26
    bodies[26] = "bad mass 1";
    EXPECT_EQ(FirstFailure(bodies), "'bad vz4' is not a valid floating point value");
    bodies[3] = "bad y1";  // Edit4
    EXPECT_EQ(FirstFailure(bodies), "'bad y1' is not a valid floating point value");
}

TEST(ReadRunInputs, BadBodyFourFieldStopsAlsoWithTwoBodies)
{
    // The count doesn't limit which fields are converted.
    FieldTexts texts = DefaultFieldTexts(",");
    texts[0] = "2";
    texts[25] = "?";  // Edit26, body 4 VZ
    EXPECT_EQ(FirstFailure(texts), "'?' is not a valid floating point value");
}

}  // namespace
