// The strict JSON reader: what it reads, and every way a damaged or hostile
// text is refused with a message that names the place and the reason.
#include <gtest/gtest.h>

#include <string>

#include "setups/json.h"

namespace {

// Turns the outcome into a text that can be compared: the error's message, or an empty string when
// the text was read. An empty result therefore means acceptance, which the limit tests below rely
// on.
std::string Refusal(std::string_view text, const TJsonLimits& limits = {})
{
    try {
        ParseJson(text, limits);
        return "";
    } catch (const JsonError& e) {
        return e.what();
    }
}

TEST(Json, ReadsValuesOfEveryKind)
{
    const TJsonValue v = ParseJson(
        "\xEF\xBB\xBF {\"s\": \"a\\\"b\\\\c\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\uDE00\", \"n\": -1.5e+3, \"z\": 0,"
        " \"t\": true, \"f\": false, \"0\": null, \"a\": [[], {}, \"\u00e9\"]}\n");
    ASSERT_EQ(v.Kind, TJsonValue::TKind::Object);
    EXPECT_EQ(v.Find("s")->Text, "a\"b\\c/\b\f\n\r\t\u00e9\U0001F600");
    // A number keeps its spelling in Text and is not converted, so the exponent's plus sign is
    // still there.
    EXPECT_EQ(v.Find("n")->Text, "-1.5e+3");
    EXPECT_EQ(v.Find("z")->Text, "0");
    EXPECT_TRUE(v.Find("t")->Bool);
    EXPECT_EQ(v.Find("f")->Kind, TJsonValue::TKind::Bool);
    EXPECT_FALSE(v.Find("f")->Bool);
    // Find gives a null pointer only for an absent key; a key whose value is null gives a value of
    // kind Null.
    EXPECT_EQ(v.Find("0")->Kind, TJsonValue::TKind::Null);
    ASSERT_EQ(v.Find("a")->Items.size(), 3u);
    EXPECT_EQ(v.Find("a")->Items[2].Text, "\u00e9");
    EXPECT_EQ(v.Find("missing"), nullptr);
    // Members stay in the order of the text.
    EXPECT_EQ(v.Members.front().Key, "s");
    EXPECT_EQ(v.Members.back().Key, "a");
}

struct BadJson {
    const char* Name;
    std::string Text;
    // The whole message is compared, so a change of wording or of a reported position fails the
    // case.
    const char* Message;
};

// Found by GoogleTest through the argument's type; it makes a failure show the case's name instead
// of the bytes of the struct.
void PrintTo(const BadJson& c, std::ostream* os) { *os << c.Name; }

class RefusedJson : public testing::TestWithParam<BadJson> {};

TEST_P(RefusedJson, NamesThePlaceAndTheReason) { EXPECT_EQ(Refusal(GetParam().Text), GetParam().Message); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedJson,
    testing::Values(BadJson{"Empty", "", "line 1, column 1: no value: the text is empty"},
                    BadJson{"Blank", " \n ", "line 2, column 2: no value: the text is empty"},
                    BadJson{"NotJson", "hello", "line 1, column 1: expected a value"},
                    BadJson{"Truncated", "{\"a\": [1, 2", "line 1, column 12: the text ends inside an array"},
                    BadJson{"TruncatedObject", "{\"a\": 1", "line 1, column 8: the text ends inside an object"},
                    BadJson{"TruncatedString", "[\"abc", "line 1, column 6: the text ends inside a string"},
                    BadJson{"TruncatedValue", "{\"a\":", "line 1, column 6: the text ends where a value should be"},
                    BadJson{"TrailingText", "{} {}", "line 1, column 4: text after the end of the value"},
                    BadJson{"TrailingComma", "[1,]", "line 1, column 4: expected a value"},
                    BadJson{"SingleQuotes", "{'a': 1}", "line 1, column 2: expected a key in quotes"},
                    BadJson{"MissingColon", "{\"a\" 1}", "line 1, column 6: expected ':' after the key"},
                    BadJson{"MissingComma", "[1 2]", "line 1, column 4: expected ',' or ']'"},
                    BadJson{"DuplicateKey", "{\"a\": 1,\n \"a\": 2}", "line 2, column 2: the key \"a\" appears twice"},
                    BadJson{"LeadingZero", "[01]", "line 1, column 3: a number may not start with 0"},
                    BadJson{"BareFraction", "[1.]", "line 1, column 4: a number needs a digit here"},
                    BadJson{"PlusSign", "[+1]", "line 1, column 2: expected a value"},
                    BadJson{"NaN", "[NaN]", "line 1, column 2: expected a value"},
                    BadJson{"RawLineFeed", "[\"a\nb\"]",
                            "line 1, column 4: a control character U+000A in a string (write it escaped)"},
                    BadJson{"RawNul", std::string("[\"a\0\"]", 5),
                            "line 1, column 4: a control character U+0000 in a string (write it escaped)"},
                    BadJson{"UnknownEscape", "[\"\\x41\"]", "line 1, column 3: an unknown escape in a string"},
                    BadJson{"ShortUnicodeEscape", "[\"\\u12\"]", "line 1, column 7: \\u needs four hexadecimal digits"},
                    BadJson{"LoneHighSurrogate", "[\"\\uD800x\"]",
                            "line 1, column 3: a high surrogate \\uD800 without its low half"},
                    BadJson{"LoneLowSurrogate", "[\"\\uDC00\"]", "line 1, column 3: a lone low surrogate \\uDC00"},
                    BadJson{"InvalidByte", "[\"\xFF\"]", "line 1, column 3: not UTF-8 (byte 0xFF)"},
                    BadJson{"OverlongSlash", "[\"\xC0\xAF\"]", "line 1, column 3: not UTF-8 (byte 0xC0)"},
                    BadJson{"EncodedSurrogate", "[\"\xED\xA0\x80\"]", "line 1, column 3: not UTF-8 (byte 0xED)"},
                    BadJson{"BeyondUnicode", "[\"\xF4\x90\x80\x80\"]", "line 1, column 3: not UTF-8 (byte 0xF4)"},
                    BadJson{"CutCharacter", "[\"\xC3", "line 1, column 3: not UTF-8 (byte 0xC3)"},
                    BadJson{"StrayContinuation", "\n\u00e9\x80", "line 2, column 2: not UTF-8 (byte 0x80)"}),
    [](const testing::TestParamInfo<BadJson>& info) { return info.param.Name; });

TEST(Json, RefusesNestingDeeperThanTheLimit)
{
    // Exactly 16 levels still pass under the default limits; the 17th opening bracket is the one
    // refused, hence column 17 in the next check.
    EXPECT_EQ(Refusal(std::string(16, '[') + std::string(16, ']')), "");
    EXPECT_EQ(Refusal(std::string(17, '[') + std::string(17, ']')), "line 1, column 17: nested deeper than 16 levels");
    // Far deeper than any stack could recurse: refused at the limit, quickly.
    EXPECT_EQ(Refusal(std::string(1000000, '[')), "line 1, column 17: nested deeper than 16 levels");
    // The limits are given as the size in bytes, then the depth. The size is set well above the
    // text's length, so only the depth can refuse it.
    EXPECT_EQ(Refusal("[[[[]]]]", {1 << 20, 3}), "line 1, column 4: nested deeper than 3 levels");
    // Objects and arrays count towards the same depth: array, object, object, and then the array
    // at column 14 is the fourth level.
    EXPECT_EQ(Refusal("[{\"a\": {\"b\": [\"deep\"]}}]", {1 << 20, 3}),
              "line 1, column 14: nested deeper than 3 levels");
}

TEST(Json, RefusesATextBeyondTheSizeLimit)
{
    // The text is exactly 6 bytes long, so the limit itself is allowed. One more space is refused
    // although it would mean nothing to the parser, and the message has no line or column because
    // the size concerns the whole text.
    EXPECT_EQ(Refusal("[1, 2]", {6, 16}), "");
    EXPECT_EQ(Refusal("[1, 2] ", {6, 16}), "larger than 6 bytes");
}

TEST(Json, QuotedStringsReadBackAsTheyWere)
{
    std::string everyByte;
    // Runs over ASCII from 1 to 0x7F, which takes in the quote, the backslash and the control
    // characters. Zero is tried separately below, built with a length because a literal would end
    // there.
    for (int c = 1; c < 0x80; ++c) everyByte += static_cast<char>(c);
    for (const std::string& text :
         {std::string(), everyByte, std::string("\u00e9\u20AC\U0001F600"), std::string(1, '\0')}) {
        const std::string quoted = JsonQuoted(text);
        EXPECT_EQ(ParseJson("[" + quoted + "]").Items.at(0).Text, text) << quoted;
        for (const char c : quoted) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << quoted;
    }
}

}  // namespace
